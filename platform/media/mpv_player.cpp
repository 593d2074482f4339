#include "platform/media/mpv_player.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>

#include <mpv/client.h>
#include <mpv/render.h>

#include "platform/media/mpv_video_view.h"

namespace platform {

namespace {

// Pictures larger than this are drawn at this size: the view scales them to fit anyway, and the
// software renderer's cost grows with the pixels it writes.
constexpr int kMaxFrameWidth = 1920;
constexpr int kMaxFrameHeight = 1080;

// mpv_terminate_destroy waits for mpv's threads (demuxer, decoder, audio output) to end, which can
// take a noticeable time with a stream open; it runs here so that the window never waits for it.
// The process waits for the last ones at exit.
QThreadPool* g_disposal = nullptr;

void waitForDisposals()
{
    if (g_disposal) {
        g_disposal->waitForDone();
        delete g_disposal;
        g_disposal = nullptr;
    }
}

void dispose(mpv_handle* mpv, mpv_render_context* render)
{
    // The renderer goes first: the core must not be destroyed while it still holds one.
    if (render)
        mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
}

void disposeInBackground(mpv_handle* mpv, mpv_render_context* render)
{
    // While the application ends nobody waits for the window any more, and mpv's threads must be
    // gone before the process is.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        dispose(mpv, render);
        return;
    }
    if (!g_disposal) {
        g_disposal = new QThreadPool;
        g_disposal->setMaxThreadCount(2);
        qAddPostRoutine(waitForDisposals);
    }
    g_disposal->start([mpv, render] { dispose(mpv, render); });
}

QSize fittedFrameSize(QSize size)
{
    if (size.width() > kMaxFrameWidth || size.height() > kMaxFrameHeight)
        size = size.scaled(kMaxFrameWidth, kMaxFrameHeight, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

// The renderer leaves the fourth byte of each pixel undefined (mostly 0), while Qt's RGB32 wants
// it 0xff: Qt copies it as it stands into what the picture is drawn on, where it is alpha. A
// window composed from textures (one with a web view in it) blends its widgets by that alpha, and
// what lies below (the page) would shine through the video.
// Works on the renderer's buffer itself, which the frame wraps (a QImage would detach).
void makeOpaque(uchar* pixels, QSize size, size_t stride)
{
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(pixels + size_t(y) * stride);
        for (int x = 0; x < size.width(); ++x)
            row[x] |= 0xff000000u;
    }
}

}

MpvPlayer::MpvPlayer(const VideoPlayerOptions& options, QObject* parent)
    : VideoPlayer(parent)
    , m_headless(options.headless)
{
    // libmpv refuses to start under a locale whose decimal separator is not a dot.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv)
        return;
    mpv_set_option_string(m_mpv, "terminal", "no");
    mpv_set_option_string(m_mpv, "idle", "yes");
    // The last picture stays at the end of a clip, so that playing again starts from there.
    mpv_set_option_string(m_mpv, "keep-open", "yes");
    mpv_set_option_string(m_mpv, "hwdec", "no");
    mpv_set_option_string(m_mpv, "osc", "no");
    mpv_set_option_string(m_mpv, "input-default-bindings", "no");
    if (options.headless) {
        mpv_set_option_string(m_mpv, "vo", "null");
        mpv_set_option_string(m_mpv, "untimed", "yes");
        mpv_set_option_string(m_mpv, "ao-null-untimed", "yes");
    } else {
        mpv_set_option_string(m_mpv, "vo", "libmpv");
    }
    if (options.headless || !options.audio)
        mpv_set_option_string(m_mpv, "ao", "null");
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    mpv_observe_property(m_mpv, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, 0, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, 0, "mute", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, 0, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(m_mpv, 0, "dheight", MPV_FORMAT_INT64);

    if (!options.headless) {
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (mpv_render_context_create(&m_render, m_mpv, params) < 0) {
            m_render = nullptr;
        } else {
            mpv_render_context_set_update_callback(
                m_render,
                [](void* self) {
                    auto* player = static_cast<MpvPlayer*>(self);
                    QMetaObject::invokeMethod(
                        player, [player] { player->renderFrame(); }, Qt::QueuedConnection);
                },
                this);
        }
    }
    mpv_set_wakeup_callback(
        m_mpv,
        [](void* self) {
            auto* player = static_cast<MpvPlayer*>(self);
            QMetaObject::invokeMethod(
                player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer()
{
    // Both setters wait for a callback that is running, so none reaches this object afterwards.
    if (m_render)
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        disposeInBackground(m_mpv, m_render);
    }
}

void MpvPlayer::open(const QString& address, Start start)
{
    if (!m_mpv || (!m_headless && !m_render)) {
        reportError(QStringLiteral("The media player could not start."));
        return;
    }
    m_firstFrame = false;
    m_ended = false;
    m_frame = QImage();
    m_buffer.reset();
    m_videoSize = QSize();
    m_framePending = false;
    m_position = 0;
    m_duration = 0;
    // Paused before the file comes, so that not one sample of it plays.
    mpv_set_property_string(m_mpv, "pause", start == Start::Paused ? "yes" : "no");
    const QByteArray path = address.toUtf8();
    const char* cmd[] = { "loadfile", path.constData(), nullptr };
    mpv_command_async(m_mpv, 0, cmd);
}

void MpvPlayer::play()
{
    if (!m_mpv)
        return;
    // At the end of a clip, playing starts it again.
    if (m_ended)
        seek(0);
    mpv_set_property_string(m_mpv, "pause", "no");
}

void MpvPlayer::pause()
{
    if (m_mpv)
        mpv_set_property_string(m_mpv, "pause", "yes");
}

void MpvPlayer::stop()
{
    if (!m_mpv)
        return;
    const char* cmd[] = { "stop", nullptr };
    mpv_command_async(m_mpv, 0, cmd);
}

void MpvPlayer::seek(double seconds)
{
    if (!m_mpv)
        return;
    const QByteArray target = QByteArray::number(std::max(0.0, seconds), 'f', 3);
    const char* cmd[] = { "seek", target.constData(), "absolute", nullptr };
    mpv_command_async(m_mpv, 0, cmd);
}

void MpvPlayer::setVolume(int volume)
{
    if (!m_mpv)
        return;
    double value = std::clamp(volume, 0, 100);
    mpv_set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvPlayer::setMuted(bool muted)
{
    if (!m_mpv)
        return;
    int flag = muted ? 1 : 0;
    mpv_set_property_async(m_mpv, 0, "mute", MPV_FORMAT_FLAG, &flag);
}

QWidget* MpvPlayer::createVideoView(QWidget* parent)
{
    if (!m_view)
        m_view = new MpvVideoView(this, parent);
    else if (m_view->parentWidget() != parent)
        m_view->setParent(parent);
    return m_view;
}

void MpvPlayer::reportError(const QString& message)
{
    if (!message.trimmed().isEmpty())
        Q_EMIT errorOccurred(message);
}

void MpvPlayer::renderFrame(bool pending)
{
    if (!m_render)
        return;
    const bool fresh = mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME;
    if (!fresh && !pending)
        return;
    m_framePending = true;
    if (m_videoSize.isEmpty()) {
        // The size comes as a property event, which may arrive after the picture.
        int64_t w = 0;
        int64_t h = 0;
        mpv_get_property(m_mpv, "dwidth", MPV_FORMAT_INT64, &w);
        mpv_get_property(m_mpv, "dheight", MPV_FORMAT_INT64, &h);
        m_videoSize = QSize(int(w), int(h));
        // Drawn when the size arrives.
        if (m_videoSize.isEmpty())
            return;
    }
    const QSize size = fittedFrameSize(m_videoSize);
    if (m_frame.size() != size) {
        // The renderer is fastest with rows and start aligned to 64 bytes.
        const qsizetype stride = (qsizetype(size.width()) * 4 + 63) / 64 * 64;
        m_frame = QImage();
        m_buffer.reset(static_cast<uchar*>(std::aligned_alloc(64, size_t(stride) * size_t(size.height()))));
        if (!m_buffer)
            return;
        std::memset(m_buffer.get(), 0, size_t(stride) * size_t(size.height()));
        m_frame = QImage(m_buffer.get(), size.width(), size.height(), stride, QImage::Format_RGB32);
    }
    int target[2] = { size.width(), size.height() };
    size_t stride = size_t(m_frame.bytesPerLine());
    // Qt's RGB32 is, byte by byte, blue, green, red and an unused byte.
    char format[] = "bgr0";
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, target },
        { MPV_RENDER_PARAM_SW_FORMAT, format },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, m_buffer.get() },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (mpv_render_context_render(m_render, params) < 0)
        return;
    makeOpaque(m_buffer.get(), size, stride);
    m_framePending = false;
    const bool first = !m_firstFrame;
    m_firstFrame = true;
    Q_EMIT frameRendered();
    if (first)
        Q_EMIT firstFrameRendered();
}

void MpvPlayer::handleProperty(const char* name, int format, void* value)
{
    if (!value)
        return;
    const auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    if (format == MPV_FORMAT_DOUBLE) {
        const double number = *static_cast<double*>(value);
        if (is("time-pos")) {
            m_position = number;
            Q_EMIT positionChanged(number);
        } else if (is("duration")) {
            m_duration = number;
            Q_EMIT durationChanged(number);
        } else if (is("volume")) {
            m_volume = int(std::lround(number));
            Q_EMIT volumeChanged(m_volume);
        }
    } else if (format == MPV_FORMAT_FLAG) {
        const bool flag = *static_cast<int*>(value) != 0;
        if (is("pause")) {
            m_paused = flag;
            Q_EMIT pausedChanged(flag);
        } else if (is("mute")) {
            m_muted = flag;
            Q_EMIT mutedChanged(flag);
        } else if (is("eof-reached")) {
            const bool ended = flag && !m_ended;
            m_ended = flag;
            if (ended)
                Q_EMIT endOfFile();
        }
    } else if (format == MPV_FORMAT_INT64) {
        const int number = int(*static_cast<int64_t*>(value));
        if (is("dwidth"))
            m_videoSize.setWidth(number);
        else if (is("dheight"))
            m_videoSize.setHeight(number);
        if (m_framePending && !m_videoSize.isEmpty())
            renderFrame(true);
    }
}

void MpvPlayer::drainEvents()
{
    // A listener may delete the player from inside a signal.
    const QPointer<MpvPlayer> self(this);
    while (self && m_mpv) {
        mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            // Listeners of the load may ask for the length at once; its property event comes later.
            mpv_get_property(m_mpv, "duration", MPV_FORMAT_DOUBLE, &m_duration);
            Q_EMIT fileLoaded();
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                reportError(QString::fromUtf8(mpv_error_string(end->error)));
            else if (end->reason == MPV_END_FILE_REASON_EOF && !m_ended) {
                m_ended = true;
                Q_EMIT endOfFile();
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            handleProperty(property->name, property->format, property->data);
            break;
        }
        default:
            break;
        }
    }
}

}
