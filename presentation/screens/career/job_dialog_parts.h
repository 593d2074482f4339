#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// What the job dialogs share: their white card, their text buttons, their section headings, and
// how one closes itself.
namespace job_dialog {

// The white card of a dialog, corners rounded by 16, painted on `widget`.
void paintDialogCard(QWidget* widget);
// A text button of a dialog, teal, `outlined` or bare.
QPushButton* textButton(const QString& label, const QString& name, QWidget* parent, bool outlined);
// Closes the dialog that holds `dialog`.
void dismiss(QWidget* dialog);
QLabel* sectionHeading(const QString& text, QWidget* parent);

}
