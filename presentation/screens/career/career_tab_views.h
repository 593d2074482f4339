#pragma once

class QWidget;

// The Resume Builder tab's view.
QWidget* makeResumeBuilderView(QWidget* parent);
