#pragma once

#include "presentation/screens/dashboard/pages/home/popups/popup_card_dialog.h"

class QBoxLayout;

// A video popup: the video 16 by 9 across a white card, below its title when it has one and
// above an "Open Link" button when it has a form address. The card is 90 % of the window's width,
// at most 720, and narrower in a low window so that all of it fits.
class PopupVideoCard final : public PopupCardDialog {
    Q_OBJECT
public:
    explicit PopupVideoCard(PopupItem popup, QWidget* parent = nullptr);

    QWidget* videoPlayer() const override { return m_video; }
    QAbstractButton* openLinkButton() const override { return m_openLink; }

protected:
    QSize cardSize(QSize screen) const override;

private:
    void buildOpenLink();
    void buildCloseButton();

    QWidget* m_video = nullptr;
    QAbstractButton* m_openLink = nullptr;
    // The button's row below the video; none without a form address.
    QBoxLayout* m_buttonRow = nullptr;
};
