#pragma once

#include "presentation/screens/dashboard/pages/home/popups/popup_card_dialog.h"

// Any other popup: its picture in a card as small as the picture allows (at least as wide as a
// dialog is, 20 from every edge of the window), below its title when it has one. A tap on the card
// opens the popup's form when it has a form address.
class PopupImageCard final : public PopupCardDialog {
    Q_OBJECT
public:
    explicit PopupImageCard(PopupItem popup, QWidget* parent = nullptr);

    platform::NetworkImage* image() const override { return m_image; }

protected:
    QSize cardSize(QSize screen) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::NetworkImage* m_image = nullptr;
};
