/*
 * Opens a media address paused and reports readiness through one shared result. The first picture,
 * an error, the end of the wait and disposal all lead to reachReady(), so those waiting are
 * released in each case. Ready therefore does not mean playable: firstFrame() and error() tell how
 * it went.
 */
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"

#include <QLoggingCategory>
#include <QWidget>

#include "platform/modules/module_loader.h"
#include "platform/modules/video_player.h"

Q_LOGGING_CATEGORY(lcNativePreload, "velmora.popups.native")

NativePreload::NativePreload(QString address, int waitMs)
    : m_address(std::move(address))
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &NativePreload::reachReady);

    platform::VideoPlayerFactory* factory = platform::ModuleLoader::videoPlayerFactory();
    if (!factory) {
        m_error = QStringLiteral("The media player could not start.");
        qCWarning(lcNativePreload).noquote()
            << "POPUP: media player unavailable:" << platform::ModuleLoader::lastError();
        reachReady();
        return;
    }
    // Created without a parent, so this object owns the player and has to delete it in dispose().
    m_player = factory->createPlayer({}, nullptr);
    connect(m_player, &platform::VideoPlayer::firstFrameRendered, this, [this] {
        m_firstFrame = true;
        reachReady();
    });
    m_errorSubscription
        = connect(m_player, &platform::VideoPlayer::errorOccurred, this, [this](const QString& message) {
              if (message.trimmed().isEmpty())
                  return;
              // The first report says what went wrong; what follows is its consequence.
              if (!m_error)
                  m_error = message;
              reachReady();
          });
    // A negative wait counts as 0. The signals are connected and the timer runs before open(), so
    // that an early report is not lost.
    m_wait.start(std::max(0, waitMs));
    m_player->open(m_address, platform::VideoPlayer::Start::Paused);
}

NativePreload::~NativePreload()
{
    dispose();
}

QWidget* NativePreload::controller(QWidget* parent)
{
    return m_player ? m_player->createVideoView(parent) : nullptr;
}

void NativePreload::reachReady()
{
    // Can run more than once, for example when the first picture arrives after the wait has ended.
    m_wait.stop();
    m_ready.set(true);
}

void NativePreload::dispose(Deletion deletion)
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_errorSubscription);
    if (m_player) {
        m_player->disconnect(this);
        // Deleted from the event loop: the player may be delivering one of its signals right now.
        if (deletion == Deletion::Now)
            delete m_player.data();
        else
            m_player->deleteLater();
        // With deleteLater the object still exists for a while; clearing the pointer keeps
        // player() and controller() from handing it out.
        m_player = nullptr;
    }
    // Whoever still waits goes on.
    reachReady();
}
