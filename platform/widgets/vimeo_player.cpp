/*
 * Shows a Vimeo page in a web view and ties its loading and playback to whether the user can see
 * the player. setVideoId() only records the id while the player is covered; the ExposureWatch
 * signal reaches apply(), which loads the page on the first exposure, pauses it when covered and
 * resumes it afterwards. An empty m_loadedUrl means that the current id still has to be loaded,
 * and m_paused that apply() has paused the page. The web view may be absent when there is no
 * engine, so its users test for null.
 */
#include "platform/widgets/vimeo_player.h"

#include <QLoggingCategory>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "platform/ui/exposure_watch.h"
#include "platform/widgets/web_view_frame.h"

Q_LOGGING_CATEGORY(lcVimeoPlayer, "velmora.platform.vimeo")

using namespace Qt::StringLiterals;

namespace platform {

// Only what was playing when the player was covered goes on again: a video the user had paused
// stays paused.
const QString VimeoPlayer::pauseScript = u"document.querySelectorAll('video, audio').forEach(function (m) {"
                                         " if (!m.paused) { m.dataset.coverPaused = '1'; m.pause(); } }); true"_s;
const QString VimeoPlayer::resumeScript = u"document.querySelectorAll('video, audio').forEach(function (m) {"
                                          " if (m.dataset.coverPaused) { delete m.dataset.coverPaused; m.play(); } });"
                                          " true"_s;

namespace {
QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}
}

VimeoPlayer::VimeoPlayer(QUrl playerOrigin, VimeoPlayerSettings settings, WebEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_origin(std::move(playerOrigin))
    , m_settings(settings)
{
    setObjectName(u"vimeoPlayer"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_settings.background);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new WebViewFrame(environment, this);
    layout->addWidget(m_frame);
    if (WebView* v = m_frame->view()) {
        WebViewSettings web;
        web.autoplayWithoutGesture = m_settings.autoplay;
        web.errorPage = false;
        web.styleSheet = u"html, body { background: %1; }"_s.arg(m_settings.background.name());
        v->setSettings(web);
        v->setFullScreenAllowed(true);
        connect(v, &WebView::fullScreenChanged, this, &VimeoPlayer::fullScreenChanged);
        // The player's page stays the player's: its links (to the video site) open nothing here.
        const QUrl origin = m_origin;
        // Frames inside the page may go anywhere; only the main frame is held to the origin. The
        // filter has its own copy of the origin and so does not depend on the player's lifetime.
        v->setNavigationFilter([origin](const WebNavigation& navigation) {
            return !navigation.isMainFrame || sameOrigin(navigation.url, origin);
        });
        connect(v, &WebView::loadFinished, this, [this] {
            // Autoplay may have started while the player was covered.
            if (!isExposed())
                apply(false);
        });
        v->hide(); // until there is a page to show
    }
    // isExposed() reads m_watch, also from the load handler above. That is in order because the
    // constructor loads no page itself.
    m_watch = new ExposureWatch(this);
    connect(m_watch, &ExposureWatch::exposedChanged, this, &VimeoPlayer::apply);
}

WebView* VimeoPlayer::view() const
{
    return m_frame->view();
}

bool VimeoPlayer::isExposed() const
{
    return m_watch->isExposed();
}

QUrl VimeoPlayer::playerUrl(const QUrl& playerOrigin, const QString& id, const VimeoPlayerSettings& settings)
{
    // The id becomes one path segment of the player host, nothing else.
    if (id.isEmpty() || id == u"." || id == u".." || !playerOrigin.isValid())
        return {};
    QUrl url = playerOrigin;
    // Encoding turns a slash into %2F, so the id "a/b" stays one segment, /video/a%2Fb.
    // TolerantMode keeps such sequences; the default mode would encode their percent sign once
    // more.
    url.setPath(u"/video/"_s + QString::fromLatin1(QUrl::toPercentEncoding(id)), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(u"autoplay"_s, flag(settings.autoplay));
    query.addQueryItem(u"loop"_s, flag(settings.loop));
    query.addQueryItem(u"muted"_s, flag(settings.muted));
    query.addQueryItem(u"title"_s, flag(settings.showTitle));
    query.addQueryItem(u"byline"_s, flag(settings.showByline));
    query.addQueryItem(u"controls"_s, flag(settings.showControls));
    query.addQueryItem(u"dnt"_s, flag(settings.doNotTrack));
    url.setQuery(query);
    url.setFragment({});
    return url;
}

void VimeoPlayer::exitFullScreen()
{
    if (WebView* v = view())
        v->exitFullScreen();
}

void VimeoPlayer::setVideoId(const QString& id)
{
    // The same id changes nothing once its page is loaded, nor while covered, when apply() will
    // load it on exposure. Exposed with nothing loaded, it is tried again.
    if (id == m_videoId && (!m_loadedUrl.isEmpty() || !isExposed()))
        return;
    m_videoId = id;
    // The pause belonged to the previous video's page; kept, it would make the next exposure run
    // the resume script for a page that was not paused.
    m_paused = false;
    if (isExposed())
        loadCurrent();
    else
        m_loadedUrl.clear(); // loaded when first exposed
}

void VimeoPlayer::loadCurrent()
{
    WebView* v = view();
    const QUrl url = playerUrl(m_origin, m_videoId, m_settings);
    // Recorded even without a view, so loadedUrl() gives the page address and apply() does not try
    // again at each exposure.
    m_loadedUrl = url;
    if (!v)
        return;
    if (url.isEmpty()) {
        v->hide();
        // The old page is replaced as well as hidden, so that its video does not stay loaded
        // behind the background.
        v->setHtml(QString(), QUrl(u"about:blank"_s));
        return;
    }
    qCDebug(lcVimeoPlayer).noquote() << "player page for video" << m_videoId;
    // The view may still be paused from the time it was covered.
    v->resume();
    v->load(url);
    v->show();
}

void VimeoPlayer::apply(bool exposed)
{
    WebView* v = view();
    if (exposed) {
        if (m_loadedUrl.isEmpty() && !m_videoId.isEmpty()) {
            loadCurrent();
        } else if (v && m_paused) {
            v->resume();
            v->runScript(resumeScript);
        }
        m_paused = false;
    } else if (v && !m_loadedUrl.isEmpty()) {
        // The script runs before the view is paused, and on exposure the view resumes before its
        // script, so both scripts meet a running page. When this runs again after a load, media
        // already paused are passed over and keep their marks.
        v->runScript(pauseScript);
        v->pause();
        m_paused = true;
    }
    Q_EMIT exposureApplied(exposed);
}

}
