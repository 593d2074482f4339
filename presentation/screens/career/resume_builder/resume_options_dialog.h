#pragma once

class QWidget;

// The "Resume Options" dialog's content: its title and a row for each export, "save" and "print";
// a click on a row closes the dialog with that choice.
QWidget* buildResumeOptionsDialog();
