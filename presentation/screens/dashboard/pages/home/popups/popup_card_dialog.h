#pragma once

#include <QMargins>

#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"

class QHBoxLayout;
class QVBoxLayout;

namespace popup_card {
class PopupCard;
}

// The frame the two cards share: a white card with rounded corners over its blurred shadow, in the
// middle of the window. The dialog reaches beyond the card by the shadow's room (where the video
// card's close button may sit too); a press there is a press on the barrier and closes the card.
// Each kind lays out what its card holds and says how big the card is for the window.
class PopupCardDialog : public DesktopPopupDialog {
    Q_OBJECT
public:
    struct Shadow {
        int radius; // the card's corners
        int blur;
        int offset; // downwards
        int alpha; // of black, all rings together
    };

    QWidget* card() const override;
    QLabel* titleLabel() const override { return m_title; }

    QSize sizeHint() const override;
    // The dialog's height is its card's, which is not one for every width.
    bool hasHeightForWidth() const override { return false; }

protected:
    PopupCardDialog(PopupItem popup, Kind kind, Shadow shadow, QWidget* parent);

    // The card's size in a window of `screen`'s size.
    virtual QSize cardSize(QSize screen) const = 0;

    popup_card::PopupCard* popupCard() const { return m_card; }
    // The card's column, top to bottom; the dialog gives the card its size.
    QVBoxLayout* column() const { return m_column; }
    // The card's title (none when the popup has no title), `pixels` high and bold, in the first row
    // of the column within `margins`: on as many lines as the width needs when it wraps, else on
    // one line shortened with an ellipsis to the width it gets.
    void buildTitle(int pixels, Qt::Alignment alignment, bool wrap, QMargins margins);
    // The title's row in a card `across` wide; 0 without a title.
    int titleHeight(int across) const;
    // The room the shadow needs around the card: the same above and below, so that the card itself
    // sits in the middle of the window.
    QMargins outset() const;
    // The size of what holds the dialog: the overlay over the window.
    QSize screenSize() const;
    // The card's size has changed: the overlay places the dialog again.
    void relayout();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();

    Shadow m_shadow;
    popup_card::PopupCard* m_card = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
};
