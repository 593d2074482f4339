#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include "app/constants/app_colors.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/widescreen.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/home/popups/dynamic_universal_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/in_app_form_view.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_card_parts.h"
#include "presentation/widgets/icon_button.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using namespace popup_card;

namespace {

const QColor kSlate = QColor(0x1E, 0x29, 0x3B);

// The video card: 90 % of the window's width, at most 720, kept 20 from the window's sides and 24
// from its top and bottom.
constexpr double kVideoWidthFactor = 0.9;
constexpr int kVideoMaxWidth = 720;
constexpr int kVideoSideGap = 20;
constexpr int kVideoEndGap = 24;
constexpr int kVideoRadius = 20;
constexpr int kVideoShadowBlur = 16;
constexpr int kVideoShadowOffset = 8;
constexpr int kVideoShadowAlpha = 46; // black at 18 %
// The close button without a title reaches this far beyond the card's corner.
constexpr int kCornerOverlap = 12;
// Below this the picture is too small to watch; a window smaller than that scrolls nothing and
// clips the card instead.
constexpr int kVideoMinWidth = 240;
constexpr int kButtonMargin = 14;

// The image card: as small as its picture allows, at least as wide as a dialog is, 20 from every
// edge of the window.
constexpr int kImageGap = 20;
constexpr int kImageMinWidth = 280;
constexpr int kImageRadius = 16;
constexpr int kImageShadowBlur = 3;
constexpr int kImageShadowOffset = 1;
constexpr int kImageShadowAlpha = 40;
constexpr int kPlaceholderMargin = 40;
constexpr int kSpinnerSize = 36;
constexpr int kBrokenIconSize = 48;

}

DesktopPopupDialog::Kind DesktopPopupDialog::kindOf(const PopupItem& popup)
{
    if (popup.popupType() == formType)
        return Kind::Form;
    if (popup.popupType() == videoType)
        return Kind::Video;
    return Kind::Image;
}

platform::DialogOptions DesktopPopupDialog::dialogOptions(const PopupItem& popup)
{
    if (kindOf(popup) == Kind::Form) {
        platform::DialogOptions options = InAppFormView::dialogOptions();
        options.name = u"popupDialog"_s;
        return options;
    }
    platform::DialogOptions options;
    options.name = u"popupDialog"_s;
    options.barrierDismissible = true;
    // The card keeps its own distance from the window's edges.
    options.margin = 0;
    return options;
}

DesktopPopupDialog::DesktopPopupDialog(PopupItem popup, QWidget* parent)
    : QWidget(parent)
    , m_popup(std::move(popup))
    , m_kind(kindOf(m_popup))
{
    setObjectName(u"desktopPopupDialog"_s);
    if (m_kind != Kind::Form && !m_popup.formLink().isEmpty())
        m_formLink = PopupManager::formAddress(m_popup.formLink()).value_or(QString());
    switch (m_kind) {
    case Kind::Form:
        buildFullScreenForm();
        break;
    case Kind::Video:
        buildVideoPopup();
        break;
    case Kind::Image:
        buildImagePopup();
        break;
    }
}

DesktopPopupDialog::~DesktopPopupDialog() = default;

bool DesktopPopupDialog::isLoading() const
{
    return m_form && m_form->isLoading();
}

QString DesktopPopupDialog::titleOr(const QString& fallback) const
{
    const QString title = m_popup.title().trimmed();
    return title.isEmpty() ? fallback : title;
}

void DesktopPopupDialog::buildFullScreenForm()
{
    m_form = new InAppFormView(m_popup.popDes(), titleOr(requiredFormTitle), this);
    m_close = m_form->closeButton();
}

void DesktopPopupDialog::buildTitle(int pixels, Qt::Alignment alignment, bool wrap)
{
    if (m_popup.title().trimmed().isEmpty())
        return;
    m_title = new QLabel(m_popup.title().trimmed(), m_card);
    m_title->setObjectName(u"popupTitle"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(alignment);
    m_title->setWordWrap(wrap);
    platform::TextStyle style = CustomTextWidget::plainText(kSlate, pixels);
    style.weight = 700;
    style.applyTo(m_title);
    QFont font = m_title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, wrap ? 0 : -0.2);
    m_title->setFont(font);
    // Taps on the title are taps on the card.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DesktopPopupDialog::buildVideoPopup()
{
    m_card = new PopupCard(kVideoRadius, this);
    buildTitle(16, Qt::AlignLeft | Qt::AlignVCenter, false);
    QPointer<DesktopPopupDialog> self(this);
    m_video = new DynamicUniversalVideoPlayer(
        m_popup.popDes(),
        [self] {
            if (self)
                self->revealNow();
        },
        m_card);
    m_video->setObjectName(u"popupVideo"_s);
    if (!m_formLink.isEmpty()) {
        auto* button = new QPushButton(openLinkText, m_card);
        button->setObjectName(u"popupOpenLink"_s);
        button->setCursor(Qt::PointingHandCursor);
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
    IconButton::Look look;
    look.diameter = 30;
    look.iconSize = 18;
    if (m_title) {
        look.background = platform::MaterialColors::grey.shade(100);
        look.icon = platform::MaterialColors::grey.shade(700);
    } else {
        look.background = QColor(0, 0, 0, 222); // black at 87 %
        look.icon = Qt::white;
        look.elevated = true;
    }
    m_close = new IconButton(look, this);
    connect(m_close, &QAbstractButton::clicked, this, &DesktopPopupDialog::closeDialog);
}

void DesktopPopupDialog::buildImagePopup()
{
    m_card = new PopupCard(kImageRadius, this);
    m_card->installEventFilter(this);
    buildTitle(16, Qt::AlignCenter, true);
    m_image = new platform::NetworkImage(m_card);
    m_image->setObjectName(u"popupImage"_s);
    m_image->setFit(platform::NetworkImage::Fit::Cover);
    m_image->setLoadingPlaceholder(new ImageLoading(kSpinnerSize));
    m_image->setErrorPlaceholder(
        platform::MaterialIcons::icon(platform::MaterialIcons::brokenImage, kBrokenIconSize, AppColors::grayColor),
        double(kBrokenIconSize) / (kBrokenIconSize + 2 * kPlaceholderMargin));
    // The card's size follows the picture: its own once it is there, the placeholder's before.
    connect(m_image, &platform::NetworkImage::stateChanged, this, &DesktopPopupDialog::relayout);
    // Taps on the picture are taps on the card.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!m_formLink.isEmpty())
        m_card->setCursor(Qt::PointingHandCursor);
    IconButton::Look look;
    look.diameter = 36;
    look.iconSize = 20;
    look.background = QColor(0, 0, 0, 138); // black at 54 %
    look.icon = Qt::white;
    m_close = new IconButton(look, m_card);
    connect(m_close, &QAbstractButton::clicked, this, &DesktopPopupDialog::closeDialog);
    m_image->setUrl(QUrl(m_popup.popDes()));
}

QMargins DesktopPopupDialog::outset() const
{
    switch (m_kind) {
    case Kind::Form:
        return {};
    case Kind::Video:
        // Room for the shadow, which also holds the close button beyond the corner; the same above
        // and below, so that the card itself sits in the middle of the window.
        return { kVideoShadowBlur, kVideoShadowBlur + kVideoShadowOffset, kVideoShadowBlur,
            kVideoShadowBlur + kVideoShadowOffset };
    case Kind::Image:
        return { kImageShadowBlur, kImageShadowBlur + kImageShadowOffset, kImageShadowBlur,
            kImageShadowBlur + kImageShadowOffset };
    }
    return {};
}

QSize DesktopPopupDialog::screenSize() const
{
    if (const QWidget* overlay = parentWidget())
        return overlay->size();
    return window() != this ? window()->size() : QSize(1280, 720);
}

DesktopPopupDialog::Layout DesktopPopupDialog::videoLayout(QSize screen) const
{
    Layout layout;
    const int titleLine = m_title ? m_title->fontMetrics().height() : 0;
    layout.titleHeight = m_title ? 16 + titleLine + 12 : 0;
    const int buttonHeight = m_openLink ? kButtonMargin + m_openLink->sizeHint().height() + kButtonMargin : 0;
    int cardWidth
        = qMin(qMin(int(screen.width() * kVideoWidthFactor), kVideoMaxWidth), screen.width() - 2 * kVideoSideGap);
    cardWidth = qMax(cardWidth, qMin(kVideoMinWidth, screen.width()));
    // A low window narrows the card until the picture fits between its top and bottom gaps.
    const int roomForVideo = screen.height() - 2 * kVideoEndGap - layout.titleHeight - buttonHeight;
    const QRect fitted = platform::widescreenIn(QRect(0, 0, cardWidth, roomForVideo));
    cardWidth = qMax(qMin(kVideoMinWidth, cardWidth), fitted.width());
    layout.mediaHeight = platform::widescreenHeight(cardWidth);
    const QMargins out = outset();
    layout.card = QRect(out.left(), out.top(), cardWidth, layout.titleHeight + layout.mediaHeight + buttonHeight);
    return layout;
}

DesktopPopupDialog::Layout DesktopPopupDialog::imageLayout(QSize screen) const
{
    Layout layout;
    const int maxWidth = qMax(1, screen.width() - 2 * kImageGap);
    const int maxHeight = qMax(1, screen.height() - 2 * kImageGap);
    const auto titleHeight
        = [this](int across) { return m_title ? 12 + m_title->heightForWidth(qMax(1, across - 32)) + 12 : 0; };
    int cardWidth = qMin(kImageMinWidth, maxWidth);
    int media = 0;
    const QSize picture = m_image->pictureSize();
    if (m_image->state() == platform::NetworkImage::State::Loaded && !picture.isEmpty()) {
        const QSizeF natural(picture);
        cardWidth = qBound(qMin(kImageMinWidth, maxWidth), int(natural.width()), maxWidth);
        // A tall picture narrows the card so that all of it fits; the least width still holds.
        const int room = maxHeight - titleHeight(cardWidth);
        if (cardWidth * natural.height() / natural.width() > room)
            cardWidth
                = qBound(qMin(kImageMinWidth, maxWidth), int(room * natural.width() / natural.height()), maxWidth);
        media = qMin(int(cardWidth * natural.height() / natural.width()), maxHeight - titleHeight(cardWidth));
    } else if (m_image->state() == platform::NetworkImage::State::Failed) {
        media = kPlaceholderMargin + kBrokenIconSize + kPlaceholderMargin;
    } else {
        media = kPlaceholderMargin + kSpinnerSize + kPlaceholderMargin;
    }
    layout.titleHeight = titleHeight(cardWidth);
    layout.mediaHeight = qMax(1, media);
    const QMargins out = outset();
    layout.card = QRect(out.left(), out.top(), cardWidth, layout.titleHeight + layout.mediaHeight);
    return layout;
}

DesktopPopupDialog::Layout DesktopPopupDialog::layoutFor(QSize screen) const
{
    switch (m_kind) {
    case Kind::Form:
        return { QRect(QPoint(0, 0), screen), 0, 0 };
    case Kind::Video:
        return videoLayout(screen);
    case Kind::Image:
        return imageLayout(screen);
    }
    return {};
}

QSize DesktopPopupDialog::sizeHint() const
{
    if (m_kind == Kind::Form)
        return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
    const Layout layout = layoutFor(screenSize());
    return layout.card.marginsAdded(outset()).size();
}

void DesktopPopupDialog::relayout()
{
    // The overlay places the dialog again at its new size.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    placeChildren();
    update();
}

void DesktopPopupDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void DesktopPopupDialog::placeChildren()
{
    if (m_kind == Kind::Form) {
        m_form->setGeometry(rect());
        return;
    }
    const Layout layout = layoutFor(screenSize());
    // The card as laid out, kept inside what the overlay gave the dialog.
    QRect card = layout.card;
    card.setWidth(qMin(card.width(), width() - outset().left() - outset().right()));
    card.setHeight(qMin(card.height(), height() - outset().top() - outset().bottom()));
    m_card->setGeometry(card);
    const int cardWidth = card.width();
    const int radius = static_cast<PopupCard*>(m_card)->radius();
    if (m_kind == Kind::Video) {
        if (m_title) {
            const int titleWidth = qMax(0, cardWidth - 20 - 48);
            m_title->setGeometry(20, 16, titleWidth, m_title->fontMetrics().height());
            m_title->setText(m_title->fontMetrics().elidedText(m_popup.title().trimmed(), Qt::ElideRight, titleWidth));
        }
        const QRect video(0, layout.titleHeight, cardWidth, layout.mediaHeight);
        m_video->setGeometry(video);
        m_video->setMask(roundedRegion(video.size(), radius, !m_title, !m_openLink));
        if (m_openLink) {
            const int h = m_openLink->sizeHint().height();
            m_openLink->setGeometry(
                kButtonMargin, video.bottom() + 1 + kButtonMargin, cardWidth - 2 * kButtonMargin, h);
        }
        const QSize button = m_close->sizeHint();
        if (m_title) {
            m_close->setGeometry(
                card.right() + 1 - 10 - button.width(), card.top() + 10, button.width(), button.height());
        } else {
            // Its disc reaches kCornerOverlap beyond the corner; the shadow's room lies around it.
            const int shadow = IconButton::kShadow;
            m_close->setGeometry(card.right() + 1 + kCornerOverlap + shadow - button.width(),
                card.top() - kCornerOverlap - shadow, button.width(), button.height());
        }
        m_close->raise();
        return;
    }
    if (m_title)
        m_title->setGeometry(16, 12, qMax(0, cardWidth - 32), qMax(0, layout.titleHeight - 24));
    const QRect image(0, layout.titleHeight, cardWidth, qMin(layout.mediaHeight, card.height() - layout.titleHeight));
    m_image->setGeometry(image);
    m_image->setMask(roundedRegion(image.size(), radius, !m_title, true));
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(cardWidth - 4 - button.width(), 4, button.width(), button.height());
    m_close->raise();
}

void DesktopPopupDialog::paintEvent(QPaintEvent*)
{
    if (!m_card)
        return;
    QPainter p(this);
    const QRectF card(m_card->geometry());
    if (m_kind == Kind::Video)
        paintShadow(p, card, kVideoRadius, kVideoShadowBlur, kVideoShadowOffset, kVideoShadowAlpha);
    else
        paintShadow(p, card, kImageRadius, kImageShadowBlur, kImageShadowOffset, kImageShadowAlpha);
}

bool DesktopPopupDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A tap on the image card opens its form, when it has one.
    if (watched == m_card && m_kind == Kind::Image) {
        if (event->type() == QEvent::MouseButtonPress) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_card->rect().contains(mouse->position().toPoint())
                && !m_formLink.isEmpty())
                openFormOf(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopPopupDialog::mousePressEvent(QMouseEvent* event)
{
    // The dialog reaches beyond its card for the shadow (and a close button over the corner): a
    // press there is a press on the barrier.
    event->accept();
    if (m_card && !m_card->geometry().contains(event->position().toPoint())
        && dialogOptions(m_popup).barrierDismissible)
        closeDialog();
}

void DesktopPopupDialog::closeDialog()
{
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}

QCoro::Task<> DesktopPopupDialog::openFormOf(QPointer<DesktopPopupDialog> self)
{
    if (!self || self->m_formLink.isEmpty() || self->m_formOpen)
        co_return;
    const QString link = self->m_formLink;
    const QString title = self->titleOr(formTitle);
    self->m_formOpen = true;
    // Over this card, which stays open below the form.
    QCoro::Task<> closed = PopupManager::openForm(self, link, title);
    co_await std::move(closed);
    if (self)
        self->m_formOpen = false;
}
