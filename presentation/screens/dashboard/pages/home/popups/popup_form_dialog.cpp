/*
 * Fills the dialog edge to edge with a web form made from the popup's address and title, and
 * registers the form's own close button as the dialog's.
 */
#include "presentation/screens/dashboard/pages/home/popups/popup_form_dialog.h"

#include <QVBoxLayout>

#include "presentation/screens/dashboard/pages/home/popups/in_app_form_view.h"

PopupFormDialog::PopupFormDialog(PopupItem popup, QWidget* parent)
    : DesktopPopupDialog(std::move(popup), Kind::Form, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window gives the size, not the form.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Read through the accessor, because the parameter of the same name has already been moved
    // from.
    m_form = new InAppFormView(this->popup().popDes(), titleOr(requiredFormTitle), this);
    layout->addWidget(m_form);
    setCloseButton(m_form->closeButton());
}
