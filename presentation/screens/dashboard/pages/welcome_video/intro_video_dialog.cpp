#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <functional>

#include "app/providers/app_provider.h"
#include "app/providers/video_provider.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/widescreen.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/widgets/icon_button.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCloseIcon = 32;
// From the inline player's top and right edges.
constexpr int kInlineCloseInset = 5;
// From the popup's top and right edges.
constexpr int kPopupCloseInset = 10;
// Kept free around the full-screen popup.
constexpr int kPopupMarginX = 40;
constexpr int kPopupMarginY = 24;

// A white close icon over the video, a faint white disc under the pointer.
IconButton* closeIcon(QWidget* parent, const QString& name)
{
    IconButton::Look look;
    look.diameter = kCloseIcon;
    look.iconSize = kCloseIcon;
    look.icon = Qt::white;
    look.hover = QColor(255, 255, 255, 56);
    auto* button = new IconButton(look, parent);
    button->setObjectName(name);
    button->setToolTip(u"Close"_s);
    button->setFixedSize(kCloseIcon, kCloseIcon);
    return button;
}

// The answer to the system's back: the dialog stays.
QCoro::Task<bool> refuseBack()
{
    co_return false;
}

// The bigger player: a black square holding the video, which goes on from where the inline player
// was.
class FullScreenVideoPopup final : public QWidget {
public:
    FullScreenVideoPopup(const QString& videoId, double position, int side)
    {
        setObjectName(u"welcomeVideoPopup"_s);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(u"#welcomeVideoPopup { background: #000; }"_s);
        setFixedSize(side, side);
        m_player = new platform::YoutubePlayer(videoId, IntroVideoDialog::popupFlags(), youtubePlayerSources(videoId),
            platform::WebEnvironment::Popup, this);
        m_player->setObjectName(u"welcomeVideoPopupPlayer"_s);
        connect(m_player, &platform::YoutubePlayer::ready, this, [this, position] {
            m_player->seekTo(position);
            m_player->play();
        });
        m_close = closeIcon(this, u"welcomeVideoPopupClose"_s);
        connect(m_close, &QAbstractButton::clicked, this, [this] {
            if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
                overlay->dismiss();
        });
    }

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_player->setGeometry(platform::widescreenIn(rect()));
        m_close->move(width() - kPopupCloseInset - m_close->width(), kPopupCloseInset);
        m_close->raise();
    }

private:
    platform::YoutubePlayer* m_player = nullptr;
    IconButton* m_close = nullptr;
};

}

IntroVideoDialog::IntroVideoDialog(QString videoUrl, bool hidePlayerControls, bool showCloseButton, QWidget* parent)
    : QWidget(parent)
    , m_videoUrl(std::move(videoUrl))
    , m_hidePlayerControls(hidePlayerControls)
    , m_showCloseButton(showCloseButton)
    , m_videoProvider(AppProvider::registry().of<VideoProvider>())
    , m_sharedPreferencesProvider(AppProvider::registry().of<SharedPreferencesProvider>())
{
    setObjectName(u"introVideoDialog"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_progress = new platform::CircularProgressIndicator(Qt::white, this);
    m_progress->setObjectName(u"introVideoProgress"_s);
    if (m_showCloseButton) {
        m_close = closeIcon(this, u"introVideoClose"_s);
        m_close->hide();
        connect(m_close, &QAbstractButton::clicked, this, &IntroVideoDialog::onClosePressed);
    }
}

// The player pauses as it goes.
IntroVideoDialog::~IntroVideoDialog() = default;

QCoro::Task<> IntroVideoDialog::showWelcome(const QWidget* context, QString videoUrl)
{
    platform::DialogOptions options;
    options.name = u"welcomeVideoDialog"_s;
    options.barrierDismissible = false;
    options.barrierColor = QColor(0, 0, 0, 138);
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    const int margin = options.margin;
    std::function<QWidget*()> build = [videoUrl, margin] {
        auto* view = new IntroVideoDialog(videoUrl, true, true);
        // Its size follows the window's, which the overlay asks for at every resize.
        view->m_dialogMargin = margin;
        return view;
    };
    co_await platform::showDialog(context, std::move(build), options);
}

platform::YoutubePlayerFlags IntroVideoDialog::inlineFlags(bool hidePlayerControls)
{
    platform::YoutubePlayerFlags flags;
    flags.autoPlay = true;
    flags.mute = false;
    flags.loop = false;
    flags.hideControls = hidePlayerControls;
    flags.enableCaption = false;
    flags.captionLanguage = u"en"_s;
    flags.startAt = 0;
    return flags;
}

platform::YoutubePlayerFlags IntroVideoDialog::popupFlags()
{
    platform::YoutubePlayerFlags flags = inlineFlags(true);
    flags.enableCaption = true;
    return flags;
}

QSize IntroVideoDialog::welcomeSize(QSize window, QSize room)
{
    int width = qMin(window.width() * 9 / 10, room.width());
    // A wide, low window: narrower, so that all of the box fits above the window's bottom edge.
    width = qMin(width, room.height() * 16 / 7);
    width = qMax(1, width);
    return QSize(width, qMax(1, width * 7 / 16));
}

QSize IntroVideoDialog::sizeHint() const
{
    if (m_dialogMargin && parentWidget()) {
        const int margin = *m_dialogMargin;
        return welcomeSize(window()->size(), parentWidget()->size() - QSize(2 * margin, 2 * margin));
    }
    return QSize(640, heightForWidth(640));
}

void IntroVideoDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // As a dialog of its own, the system's back does not close it; only its close button does.
    // Held in a page (the gallery's inline player), the page's back stays the page's.
    platform::DialogOverlay* overlay = platform::DialogOverlay::of(this);
    if (overlay && overlay->dialog() == this)
        if (platform::Navigator* navigator = platform::Navigator::of(overlay))
            if (platform::Route* route = navigator->routeOf(overlay))
                route->setWillPop(refuseBack);
    // The player once the view is on screen: the web view's start does not hold up its first frame.
    QTimer::singleShot(0, this, &IntroVideoDialog::initializeVideo);
}

void IntroVideoDialog::initializeVideo()
{
    const std::optional<QString> id = platform::YoutubePlayer::convertUrlToId(m_videoUrl);
    if (!id) {
        closeTopRoute();
        return;
    }
    m_controller = new platform::YoutubePlayer(
        *id, inlineFlags(m_hidePlayerControls), youtubePlayerSources(*id), platform::WebEnvironment::Popup, this);
    m_controller->setObjectName(u"introVideoPlayer"_s);
    connect(m_controller, &platform::YoutubePlayer::stateChanged, this, &IntroVideoDialog::onPlayerStateChanged);
    connect(m_controller, &platform::YoutubePlayer::fullScreenEntered, this, &IntroVideoDialog::onFullScreenEntered);
    m_ready = true;
    m_progress->hide();
    m_controller->show();
    if (m_close) {
        m_close->show();
        m_close->raise();
        // The dialog came in with nothing to focus but itself: its one control takes the keyboard.
        const platform::DialogOverlay* overlay = platform::DialogOverlay::of(this);
        if (overlay && (!window()->focusWidget() || window()->focusWidget() == overlay))
            m_close->setFocus(Qt::OtherFocusReason);
    }
    layoutChildren();
    Q_EMIT controllerCreated();
}

void IntroVideoDialog::onPlayerStateChanged(platform::YoutubePlayer::State state)
{
    if (state == platform::YoutubePlayer::State::Ended)
        handleVideoEndOrClose();
}

void IntroVideoDialog::onFullScreenEntered()
{
    // The component stays where it is; the popup is the bigger view.
    m_controller->exitFullScreen();
    showFullscreenPopup();
}

QCoro::Task<> IntroVideoDialog::handleVideoEndOrClose()
{
    if (m_endHandled)
        co_return;
    m_endHandled = true;
    // Providers live as long as the app; the view may not.
    VideoProvider* video = &m_videoProvider;
    SharedPreferencesProvider* preferences = &m_sharedPreferencesProvider;
    video->setIsVideoEnded();
    co_await video->sendVideoWatchValue();
    co_await preferences->saveWelcomeScreen();
}

void IntroVideoDialog::onClosePressed()
{
    // The report may take as long as the client's time-out on a bad network: it goes on without
    // the dialog, which closes now.
    handleVideoEndOrClose();
    closeTopRoute();
}

QCoro::Task<> IntroVideoDialog::showFullscreenPopup()
{
    if (!m_controller)
        co_return;
    QPointer self(this);
    const double position = m_controller->position();
    m_controller->pause();
    const platform::Navigator* navigator = platform::dialogNavigatorFor(this);
    const QSize area = navigator ? navigator->size() : window()->size();
    const int side = qMax(1, qMin(area.width() - 2 * kPopupMarginX, area.height() - 2 * kPopupMarginY));
    const QString id = m_controller->videoId();
    std::function<QWidget*()> build = [id, position, side] { return new FullScreenVideoPopup(id, position, side); };
    platform::DialogOptions options;
    options.name = u"welcomeVideoFullScreen"_s;
    co_await platform::showDialog(this, std::move(build), options);
    if (self && self->m_controller)
        self->m_controller->play();
}

void IntroVideoDialog::closeTopRoute()
{
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this)) {
        overlay->dismiss();
        return;
    }
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->pop();
}

void IntroVideoDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks on the player do nothing.
    event->accept();
}

void IntroVideoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

void IntroVideoDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

QRect IntroVideoDialog::playerRect() const
{
    return platform::widescreenIn(rect());
}

void IntroVideoDialog::layoutChildren()
{
    const QRect player = playerRect();
    if (m_controller)
        m_controller->setGeometry(player);
    const QSize spinner = m_progress->sizeHint();
    m_progress->setGeometry(QRect(rect().center() - QPoint(spinner.width() / 2, spinner.height() / 2), spinner));
    if (m_close)
        m_close->move(player.right() + 1 - kInlineCloseInset - m_close->width(), player.top() + kInlineCloseInset);
}
