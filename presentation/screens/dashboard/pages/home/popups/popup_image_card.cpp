/*
 * Shows a network picture in a card whose size depends on the picture's loading state. Each state
 * change calls relayout(), which leads back to cardSize() for new dimensions: placeholder size
 * while loading or after a failure, the picture's proportions once loaded. The title and picture
 * let the mouse through, so the card's event filter handles taps for the whole surface and opens
 * the form on release.
 */
#include "presentation/screens/dashboard/pages/home/popups/popup_image_card.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/positioned.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_card_parts.h"
#include "presentation/widgets/icon_button.h"

using namespace Qt::StringLiterals;
using namespace popup_card;

namespace {

constexpr int kGap = 20;
constexpr int kMinWidth = 280;
constexpr PopupCardDialog::Shadow kShadow { .radius = 16, .blur = 3, .offset = 1, .alpha = 40 };
constexpr QMargins kTitleMargins(16, 12, 16, 12);
constexpr int kPlaceholderMargin = 40;
constexpr int kSpinnerSize = 36;
constexpr int kBrokenIconSize = 48;
constexpr int kCloseInset = 4;

}

PopupImageCard::PopupImageCard(PopupItem popup, QWidget* parent)
    : PopupCardDialog(std::move(popup), Kind::Image, kShadow, parent)
{
    QWidget* card = this->card();
    card->installEventFilter(this);
    // Built before the picture is added, so that the title becomes the column's first row.
    buildTitle(16, Qt::AlignCenter, true, kTitleMargins);

    m_image = new platform::NetworkImage(card);
    m_image->setObjectName(u"popupImage"_s);
    m_image->setFit(platform::NetworkImage::Fit::Cover);
    m_image->setLoadingPlaceholder(new ImageLoading(kSpinnerSize));
    // The ratio is 48 / (48 + 2 * 40) = 0.375, the icon's share of the 128 high area that
    // cardSize() reserves after a failure.
    m_image->setErrorPlaceholder(
        platform::MaterialIcons::icon(platform::MaterialIcons::brokenImage, kBrokenIconSize, AppColors::grayColor),
        double(kBrokenIconSize) / (kBrokenIconSize + 2 * kPlaceholderMargin));
    // The card's size follows the picture: its own once it is there, the placeholder's before.
    connect(m_image, &platform::NetworkImage::stateChanged, this, &PopupImageCard::relayout);
    // Taps on the picture are taps on the card.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The rest of the card, below the title.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column()->addWidget(m_image, 1);
    // With a title the picture starts below the card's top edge, so only its bottom corners need
    // rounding.
    popupCard()->clipToCorners(m_image, !titleLabel(), true);
    if (!formLink().isEmpty())
        card->setCursor(Qt::PointingHandCursor);

    IconButton::Look look;
    look.diameter = 36;
    look.iconSize = 20;
    look.background = QColor(0, 0, 0, 138); // black at 54 %
    look.icon = Qt::white;
    auto* close = new IconButton(look, card);
    connect(close, &QAbstractButton::clicked, this, &PopupImageCard::closeDialog);
    platform::Positioned::place(close, card, { .top = kCloseInset, .right = kCloseInset });
    close->raise();
    setCloseButton(close);
    // Set last, when the placeholders and the stateChanged connection are in place, so that state
    // changes during loading reach relayout().
    m_image->setUrl(QUrl(this->popup().popDes()));
}

// In a 1280 by 720 window the card may take 1240 by 680. An untitled 1000 by 2000 picture would be
// 2000 high at its own width, so the width drops to 680 * 1000 / 2000 = 340 and the card becomes
// 340 by 680.
QSize PopupImageCard::cardSize(QSize screen) const
{
    const int maxWidth = qMax(1, screen.width() - 2 * kGap);
    const int maxHeight = qMax(1, screen.height() - 2 * kGap);
    // In a very narrow window the minimum gives way, so it never exceeds the maximum that qBound
    // gets: 200 wide leaves 160 for both.
    const int minWidth = qMin(kMinWidth, maxWidth);
    int width = minWidth;
    int media = 0;
    const QSize picture = m_image->pictureSize();
    if (m_image->state() == platform::NetworkImage::State::Loaded && !picture.isEmpty()) {
        const QSizeF natural(picture);
        width = qBound(minWidth, int(natural.width()), maxWidth);
        // A tall picture narrows the card so that all of it fits; the least width still holds.
        const int room = maxHeight - titleHeight(width);
        if (width * natural.height() / natural.width() > room)
            width = qBound(minWidth, int(room * natural.width() / natural.height()), maxWidth);
        // The title is measured again because a narrower card may wrap it onto more lines. The cap
        // matters when the least width wins: a 100 by 1000 picture stays 280 wide and would be
        // 2800 high.
        media = qMin(int(width * natural.height() / natural.width()), maxHeight - titleHeight(width));
    } else if (m_image->state() == platform::NetworkImage::State::Failed) {
        media = kPlaceholderMargin + kBrokenIconSize + kPlaceholderMargin;
    } else {
        media = kPlaceholderMargin + kSpinnerSize + kPlaceholderMargin;
    }
    return { width, titleHeight(width) + qMax(1, media) };
}

bool PopupImageCard::eventFilter(QObject* watched, QEvent* event)
{
    // A tap on the card opens its form, when it has one.
    if (watched == card()) {
        // The press is consumed without acting; the form opens on release, so dragging off the
        // card before letting go cancels the tap.
        if (event->type() == QEvent::MouseButtonPress) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons, a release outside the card and a popup without a form address do
            // nothing, yet the release is still consumed.
            if (mouse->button() == Qt::LeftButton && card()->rect().contains(mouse->position().toPoint())
                && !formLink().isEmpty())
                openFormOf(this);
            return true;
        }
    }
    return PopupCardDialog::eventFilter(watched, event);
}
