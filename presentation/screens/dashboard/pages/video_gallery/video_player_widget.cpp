/*
 * Shows a single gallery video by hosting a Vimeo or a YouTube player as a child widget, at most
 * one of them at a time. The constructor and setVideo() both settle the kind first and then go
 * through initPlayer(), which derives the id, makes or reuses the player and lays it out.
 * Full-screen reports from either player are compared with one remembered state, so the owner's
 * callback hears changes and not echoes of its own calls.
 */
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"

#include <QUrl>

#include "build_settings.h"
#include "platform/ui/exposure_watch.h"
#include "platform/ui/playback_gate.h"
#include "platform/ui/widescreen.h"
#include "platform/widgets/vimeo_player.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"

using namespace Qt::StringLiterals;

VideoPlayerWidget::VideoPlayerWidget(
    QString videoUrl, QString videoType, std::function<void(bool)> onFullScreenChanged, QWidget* parent)
    : QWidget(parent)
    , m_onFullScreenChanged(std::move(onFullScreenChanged))
{
    setObjectName(u"videoPlayerWidget"_s);
    // Auto fill paints the palette's Window colour, so the black shows wherever the 16:9 YouTube
    // player leaves room.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_videoType = std::move(videoType);
    // initPlayer() branches on m_component, so the kind is settled before it. The type is read
    // from the member because the parameter has just been moved from.
    m_component = componentFor(m_videoType);
    initPlayer(videoUrl);
}

VideoPlayerWidget::~VideoPlayerWidget() = default;

VideoPlayerWidget::Component VideoPlayerWidget::componentFor(const QString& videoType)
{
    return videoType.trimmed().compare(u"youtube"_s, Qt::CaseInsensitive) == 0 ? Component::YouTube : Component::Vimeo;
}

QString VideoPlayerWidget::extractVimeoId(const QString& link)
{
    // Only the path counts, so a query or fragment never ends up in the id: a path of /video/123/
    // gives "123". A bare "123" parses as a relative link and gives itself.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    // A link ending in "/" still names its video in the segment before.
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

platform::VimeoPlayerSettings VideoPlayerWidget::vimeoSettings()
{
    platform::VimeoPlayerSettings s;
    s.autoplay = true;
    s.loop = false;
    s.muted = false;
    s.showTitle = false;
    s.showByline = false;
    s.showControls = true;
    s.doNotTrack = true;
    s.background = Qt::black;
    return s;
}

bool VideoPlayerWidget::isExposed() const
{
    return platform::ExposureWatch::isExposed(this);
}

void VideoPlayerWidget::setVideo(const QString& videoUrl, const QString& videoType)
{
    // The same pair leaves the running player alone. The type is compared exactly here, so a
    // change in its capitals alone still goes on to initPlayer().
    if (videoUrl == m_videoUrl && videoType == m_videoType)
        return;
    const Component next = componentFor(videoType);
    m_videoType = videoType;
    // The Vimeo branch of initPlayer() does not remove a YouTube player, so the old kind has to go
    // here or both would stay in the widget.
    if (next != m_component) {
        dropPlayer();
        m_component = next;
    }
    initPlayer(videoUrl);
    Q_EMIT componentChanged();
}

void VideoPlayerWidget::setFullScreen(bool fullScreen)
{
    // Stored before the player is told: when the player then reports this same state, the handlers
    // in initPlayer() find it equal and do not call the owner back.
    m_lastFullScreen = fullScreen;
    if (m_youtube)
        m_youtube->setFullScreen(fullScreen);
    if (m_vimeo && !fullScreen)
        m_vimeo->exitFullScreen();
}

bool VideoPlayerWidget::hasOwnFullScreenControl() const
{
    if (m_youtube)
        return !m_youtube->flags().hideControls && m_youtube->view();
    return m_vimeo && m_vimeo->hasFullScreenControl();
}

void VideoPlayerWidget::dropPlayer()
{
    // Deleting null does nothing, so this may run with either player or none. The QPointers clear
    // themselves, which is how initPlayer() sees afterwards that a player must be made.
    delete m_vimeo.data();
    delete m_youtube.data();
    delete m_youtubeGate.data();
}

void VideoPlayerWidget::initPlayer(const QString& videoUrl)
{
    m_videoUrl = videoUrl;
    if (m_component == Component::Vimeo) {
        m_videoId = extractVimeoId(videoUrl);
        // The Vimeo player is made and connected once; later Vimeo videos only hand it a new id.
        if (!m_vimeo) {
            m_vimeo = new platform::VimeoPlayer(QUrl(serviceAddress(BuildSettings::VIDEO_VIMEO_PLAYER_HOST(), u"/"_s)),
                vimeoSettings(), platform::WebEnvironment::Popup, this);
            // Its button goes in and out of the owner's full screen, as the YouTube player's does.
            connect(m_vimeo, &platform::VimeoPlayer::fullScreenChanged, this, [this](bool fullScreen) {
                if (fullScreen == m_lastFullScreen)
                    return;
                m_lastFullScreen = fullScreen;
                if (m_onFullScreenChanged)
                    m_onFullScreenChanged(fullScreen);
            });
            m_vimeo->show();
        }
        m_vimeo->setVideoId(m_videoId);
    } else {
        // A link without an id gives the player without a video.
        m_videoId = platform::YoutubePlayer::convertUrlToId(videoUrl).value_or(QString());
        dropPlayer();
        // A true left over from the previous player would make the new one's first report of
        // entering full screen look like an echo and be dropped.
        m_lastFullScreen = false;
        m_youtube = new platform::YoutubePlayer(m_videoId, platform::YoutubePlayerFlags {},
            youtubePlayerSources(m_videoId), platform::WebEnvironment::Popup, this);
        m_youtube->setObjectName(u"youtubePlayer"_s);
        m_youtubeGate = new platform::PlaybackGate(this, m_youtube->gateControls());
        connect(m_youtube, &platform::YoutubePlayer::stateChanged, this, [this](platform::YoutubePlayer::State state) {
            if (state == platform::YoutubePlayer::State::Playing && m_youtubeGate)
                m_youtubeGate->started();
        });
        connect(m_youtube, &platform::YoutubePlayer::fullScreenChanged, this, [this](bool fullScreen) {
            if (fullScreen != m_lastFullScreen) {
                m_lastFullScreen = fullScreen;
                if (m_onFullScreenChanged)
                    m_onFullScreenChanged(fullScreen);
            }
        });
        m_youtube->show();
    }
    // A player made after the widget got its size would otherwise have no geometry until the next
    // resize.
    place();
}

void VideoPlayerWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void VideoPlayerWidget::place()
{
    if (m_vimeo)
        m_vimeo->setGeometry(rect());
    if (m_youtube) {
        // The YouTube player keeps 16:9, centred on the black.
        m_youtube->setGeometry(platform::widescreenIn(rect()));
    }
}
