/*
 * Covers the area with a poster, obtains the link's resolution and puts the matching player
 * underneath. A result that is already there builds the player inside the constructor; otherwise a
 * coroutine builds it when the result arrives. The poster goes at the player's ready signal or
 * when the timer runs out, whichever is first, and a short-lived snapshot fades in its place. The
 * outer callback follows only the player's signal, not the timer.
 */
#include "presentation/screens/dashboard/pages/home/popups/dynamic_universal_video_player.h"

#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QUrl>
#include <QVariantAnimation>

#include "build_settings.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/native_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_poster.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPosterFadeMs = 250;

// The main frame of a page player stays on the page's own host; an address that does not parse
// has no host and goes nowhere.
std::function<bool(const QUrl&)> sameHostAs(const QString& page)
{
    // The whole host has to match, so a subdomain of the page's host counts as a different one.
    // The host is copied into the returned function, which therefore does not depend on the string
    // passed in.
    const QUrl pageUrl(page);
    const QString host = pageUrl.isValid() ? pageUrl.host() : QString();
    return [host](const QUrl& url) { return url.isValid() && url.host() == host; };
}

bool isLocalPlayerPage(const QUrl& url)
{
    return isLocalPlayerAddress(url);
}

// The poster's last look, fading out over the player. A picture of it rather than the poster under
// an opacity effect: the poster's own picture fades in under an effect already, and effects do not
// nest reliably.
class FadingSnapshot final : public QWidget {
public:
    FadingSnapshot(QPixmap snapshot, QWidget* parent)
        : QWidget(parent)
        , m_snapshot(std::move(snapshot))
    {
        setObjectName(u"videoPosterFading"_s);
        // The player below receives the clicks while the picture is still fading.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(kPosterFadeMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toReal();
            update();
        });
        // The snapshot removes itself at the end of the fade and takes the animation, its child,
        // with it.
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_snapshot);
    }

private:
    QPixmap m_snapshot;
    qreal m_opacity = 1.0;
};

}

// m_known and m_poster read the member m_link, not the parameter, which has been moved from by
// then. This depends on m_link being declared before them in the class.
DynamicUniversalVideoPlayer::DynamicUniversalVideoPlayer(QString link, std::function<void()> onReady, QWidget* parent)
    : QWidget(parent)
    , m_link(std::move(link))
    , m_onReady(std::move(onReady))
    , m_known(PopupPreloader::resolvedNow(m_link))
    , m_poster(VideoSourceResolver::posterFor(m_link))
{
    setObjectName(u"dynamicUniversalVideoPlayer"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#dynamicUniversalVideoPlayer { background: #000; }"_s);

    // Has to exist before buildPlayer runs, because layoutChildren uses m_posterView without a
    // null check.
    m_posterView = new VideoPoster(m_poster, this);

    const platform::SharedResult<ResolvedVideo> future
        = m_known ? platform::SharedResult<ResolvedVideo>::done(*m_known) : PopupPreloader::resolve(m_link);
    // A result that is there already shows at once, without an empty frame first.
    if (future.isDone())
        buildPlayer(*future.value());
    // Also waits when the player is built but no poster is known, since the resolution may bring a
    // picture.
    if (!m_player || !m_poster)
        awaitResolution(QPointer(this), future);

    m_posterTimer.setSingleShot(true);
    connect(&m_posterTimer, &QTimer::timeout, this, &DynamicUniversalVideoPlayer::hidePoster);
    // Bounds how long the poster can hide a slow player. When the time is up only the poster goes;
    // m_onReady still waits for the player.
    m_posterTimer.start(PopupPreloader::waitMs());
    layoutChildren();
}

DynamicUniversalVideoPlayer::~DynamicUniversalVideoPlayer()
{
    m_posterTimer.stop();
}

QCoro::Task<> DynamicUniversalVideoPlayer::awaitResolution(
    QPointer<DynamicUniversalVideoPlayer> self, platform::SharedResult<ResolvedVideo> future)
{
    const ResolvedVideo video = co_await future;
    // The widget may have been destroyed during the wait; from here on it is reached only through
    // self.
    if (!self)
        co_return;
    // The constructor may have built the player from a finished result already, and a second one
    // must not be made.
    if (!self->m_player)
        self->buildPlayer(video);
    // A picture found on the link's page replaces the bare poster while it still shows.
    if (!self->m_poster && video.poster() && self->m_showPoster) {
        self->m_poster = video.poster();
        self->m_posterView->setPoster(self->m_poster);
    }
}

void DynamicUniversalVideoPlayer::buildPlayer(const ResolvedVideo& video)
{
    m_resolution = video;
    // The player keeps this callback, so it holds a guarded pointer and does nothing once this
    // widget is gone.
    auto ready = [self = QPointer(this)] {
        if (self)
            self->onPlayerReady();
    };
    QWidget* player = nullptr;
    if (video.kind() == VideoKind::direct) {
        player = new NativeVideoPlayer(video.value(), m_link, ready, this);
    } else {
        WebVideoPlayer::Parameters parameters;
        parameters.link = m_link;
        parameters.onReady = ready;
        // A page is loaded from its own address and may move about on its host. The other web
        // kinds hand over a YouTube id or an embed address instead, and their main frame is held
        // to the local player address.
        if (video.kind() == VideoKind::page) {
            parameters.url = video.value();
            parameters.headers.insert(u"Referer"_s, BuildSettings::APP_ROOT_URL());
            parameters.canNavigate = sameHostAs(video.value());
        } else {
            if (video.kind() == VideoKind::youtube)
                parameters.youtubeId = video.value();
            else
                parameters.embedUrl = video.value();
            parameters.canNavigate = isLocalPlayerPage;
        }
        player = new WebVideoPlayer(std::move(parameters), this);
    }
    m_player = player;
    // Keeps the new player beneath the poster. The explicit show() is needed because a child added
    // to a widget that is already visible stays hidden, and the geometry is set first so that it
    // appears at its full size.
    player->lower();
    layoutChildren();
    player->show();
}

void DynamicUniversalVideoPlayer::onPlayerReady()
{
    hidePoster();
    if (m_onReady)
        m_onReady();
}

void DynamicUniversalVideoPlayer::hidePoster()
{
    // The ready signal and the timer can both lead here; only the first one has an effect.
    if (!m_showPoster)
        return;
    m_showPoster = false;
    m_posterTimer.stop();
    // What lies under the fading poster takes the clicks already.
    const bool shown = m_posterView->isVisible();
    // The picture must be taken before the poster is hidden. If the poster is not on screen, for
    // instance when the player is ready before the dialog is shown, the snapshot stays null and
    // there is no fade.
    const QPixmap snapshot = shown ? m_posterView->grab() : QPixmap();
    m_posterView->hide();
    if (snapshot.isNull() || qEnvironmentVariableIsSet("VELMORA_NO_ANIMATIONS"))
        return;
    auto* fading = new FadingSnapshot(snapshot, this);
    fading->setGeometry(m_posterView->geometry());
    fading->show();
    fading->raise();
}

void DynamicUniversalVideoPlayer::refresh()
{
    if (m_posterView->poster() != m_poster)
        m_posterView->setPoster(m_poster);
    update();
}

void DynamicUniversalVideoPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void DynamicUniversalVideoPlayer::layoutChildren()
{
    const QRect area = rect();
    if (m_player)
        m_player->setGeometry(area);
    // The poster is placed and raised even after it was hidden; raising does not show it again.
    m_posterView->setGeometry(area);
    m_posterView->raise();
}
