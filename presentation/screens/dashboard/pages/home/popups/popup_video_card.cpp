#include "presentation/screens/dashboard/pages/home/popups/popup_video_card.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetItem>

#include "platform/ui/material_colors.h"
#include "platform/ui/positioned.h"
#include "platform/ui/text_style.h"
#include "platform/ui/widescreen.h"
#include "presentation/screens/dashboard/pages/home/popups/dynamic_universal_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_card_parts.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/icon_button.h"

using namespace Qt::StringLiterals;

namespace {

// 90 % of the window's width, at most 720, kept 20 from the window's sides and 24 from its top and
// bottom.
constexpr double kWidthFactor = 0.9;
constexpr int kMaxWidth = 720;
constexpr int kSideGap = 20;
constexpr int kEndGap = 24;
// Below this the picture is too small to watch; a window smaller than that scrolls nothing and
// clips the card instead.
constexpr int kMinWidth = 240;
constexpr PopupCardDialog::Shadow kShadow { .radius = 20, .blur = 16, .offset = 8, .alpha = 46 }; // black at 18 %
// The title's line: 20 from the card's left, 16 from its top, 12 above the video, and room for the
// close button on its right.
constexpr QMargins kTitleMargins(20, 16, 48, 12);
constexpr int kButtonMargin = 14;
// With a title the close button sits this far inside the card's corner; without one its disc
// reaches this far beyond it.
constexpr int kCloseInset = 10;
constexpr int kCornerOverlap = 12;

// The video's place in the card's column: as high as 16:9 is for the width it is given.
class WidescreenItem final : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return platform::widescreenHeight(width); }
};

}

PopupVideoCard::PopupVideoCard(PopupItem popup, QWidget* parent)
    : PopupCardDialog(std::move(popup), Kind::Video, kShadow, parent)
{
    buildTitle(16, Qt::AlignLeft | Qt::AlignVCenter, false, kTitleMargins);
    // Nothing to do once the player is ready: it shows itself.
    m_video = new DynamicUniversalVideoPlayer(this->popup().popDes(), {}, card());
    m_video->setObjectName(u"popupVideo"_s);
    m_video->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column()->addItem(new WidescreenItem(m_video));
    popupCard()->clipToCorners(m_video, !titleLabel(), formLink().isEmpty());

    if (!formLink().isEmpty()) {
        buildOpenLink();
        m_buttonRow = new QHBoxLayout;
        m_buttonRow->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
        m_buttonRow->addWidget(m_openLink);
        column()->addLayout(m_buttonRow);
    }
    buildCloseButton();
}

void PopupVideoCard::buildOpenLink()
{
    auto* button = new QPushButton(openLinkText, card());
    button->setObjectName(u"popupOpenLink"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    platform::TextStyle style = CustomTextWidget::plainText(Qt::white, 14);
    style.weight = 600;
    style.applyTo(button);
    button->setStyleSheet(u"QPushButton { background: #204184; color: #fff; border: 0; border-radius: 10px;"
                          " padding: 12px 16px; }"
                          " QPushButton:hover { background: #2a52a3; }"
                          " QPushButton:pressed { background: #183266; }"
                          " QPushButton:focus { outline: none; border: 2px solid #9fb6e6; }"_s);
    connect(button, &QPushButton::clicked, this, [this] { openFormOf(this); });
    m_openLink = button;
}

void PopupVideoCard::buildCloseButton()
{
    IconButton::Look look;
    look.diameter = 30;
    look.iconSize = 18;
    if (titleLabel()) {
        look.background = platform::MaterialColors::grey.shade(100);
        look.icon = platform::MaterialColors::grey.shade(700);
    } else {
        look.background = QColor(0, 0, 0, 222); // black at 87 %
        look.icon = Qt::white;
        look.elevated = true;
    }
    auto* close = new IconButton(look, titleLabel() ? card() : this);
    connect(close, &QAbstractButton::clicked, this, &PopupVideoCard::closeDialog);
    setCloseButton(close);
    if (titleLabel()) {
        platform::Positioned::place(close, card(), { .top = kCloseInset, .right = kCloseInset });
    } else {
        // Over the card's corner, in the shadow's room around it (and the disc's own shadow
        // around the disc).
        const QMargins out = outset();
        const int beyond = kCornerOverlap + IconButton::kShadow;
        platform::Positioned::place(close, this, { .top = out.top() - beyond, .right = out.right() - beyond });
    }
    close->raise();
}

QSize PopupVideoCard::cardSize(QSize screen) const
{
    const int titleHeight = this->titleHeight(0);
    const int buttonHeight = m_buttonRow ? m_buttonRow->sizeHint().height() : 0;
    int width = qMin(qMin(int(screen.width() * kWidthFactor), kMaxWidth), screen.width() - 2 * kSideGap);
    width = qMax(width, qMin(kMinWidth, screen.width()));
    // A low window narrows the card until the picture fits between its top and bottom gaps.
    const int roomForVideo = screen.height() - 2 * kEndGap - titleHeight - buttonHeight;
    width = qMax(qMin(kMinWidth, width), platform::widescreenIn(QRect(0, 0, width, roomForVideo)).width());
    return { width, titleHeight + platform::widescreenHeight(width) + buttonHeight };
}
