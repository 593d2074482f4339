#pragma once

#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"

// A form popup: its web form over the whole window, closed by the form's own button only.
class PopupFormDialog final : public DesktopPopupDialog {
    Q_OBJECT
public:
    explicit PopupFormDialog(PopupItem popup, QWidget* parent = nullptr);

    InAppFormView* formView() const override { return m_form; }
    QSize sizeHint() const override { return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX }; }
    bool hasHeightForWidth() const override { return false; }

private:
    InAppFormView* m_form = nullptr;
};
