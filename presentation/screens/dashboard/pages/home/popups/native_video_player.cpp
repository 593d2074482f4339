#include "presentation/screens/dashboard/pages/home/popups/native_video_player.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/modules/video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNativePlayer, "velmora.popups.player")

NativeVideoPlayer::NativeVideoPlayer(QString url, QString link, std::function<void()> onReady, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_link(std::move(link))
    , m_onReady(std::move(onReady))
    , m_media(PopupPreloader::nativeFor(m_url))
{
    setObjectName(u"nativeVideoPlayer"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_media->setHeld(true);
    m_view = m_media->controller(this);
    if (m_view)
        layout->addWidget(m_view);
    // From the event loop, even when the media is ready already: the owner hears of the ready
    // player only once it holds it.
    QTimer::singleShot(0, this, [self = QPointer(this), media = m_media] { waitForMedia(self, media); });
}

NativeVideoPlayer::~NativeVideoPlayer()
{
    // The view belongs to the media's player and goes with it, not with this widget's children.
    if (m_view)
        delete m_view.data();
    PopupPreloader::releaseNative(m_url, m_media);
}

QCoro::Task<> NativeVideoPlayer::waitForMedia(QPointer<NativeVideoPlayer> self, std::shared_ptr<NativePreload> media)
{
    const platform::SharedResult<bool> ready = media->ready();
    co_await ready;
    if (!self)
        co_return;
    if (!media->firstFrame() && media->error()) {
        qCDebug(lcNativePlayer).noquote() << "POPUP: native player failed:" << *media->error() << self->m_link;
        self->m_failed = true;
        self->showFallback();
    }
    self->markReady();
}

void NativeVideoPlayer::markReady()
{
    if (m_ready)
        return;
    m_ready = true;
    const QPointer<NativeVideoPlayer> self(this);
    if (m_onReady)
        m_onReady();
    if (!self)
        return;
    // A failed clip stays paused: its sound must not play behind the panel.
    if (!m_failed && m_media->player())
        m_media->player()->play();
}

void NativeVideoPlayer::showFallback()
{
    if (m_view)
        m_view->hide();
    auto* panel = new VideoFallback(u"This video could not be played here."_s, m_link, std::nullopt, this);
    layout()->addWidget(panel);
    panel->show();
    m_fallback = panel;
}
