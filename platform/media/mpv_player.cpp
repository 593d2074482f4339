#include "platform/media/mpv_player.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <clocale>

#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace platform {

// Draws the player's frames through mpv's OpenGL render API.
class MpvVideoView final : public QOpenGLWidget {
public:
    MpvVideoView(mpv_handle* mpv, QWidget* parent)
        : QOpenGLWidget(parent)
        , m_mpv(mpv)
    { }

    ~MpvVideoView() override
    {
        makeCurrent();
        if (m_render)
            mpv_render_context_free(m_render);
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
        mpv_opengl_init_params gl { &MpvVideoView::procAddress, nullptr };
        int advanced = 1;
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL) },
            { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl },
            { MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (mpv_render_context_create(&m_render, m_mpv, params) < 0) {
            m_render = nullptr;
            return;
        }
        mpv_render_context_set_update_callback(m_render, &MpvVideoView::onUpdate, this);
    }

    void paintGL() override
    {
        if (!m_render)
            return;
        const qreal ratio = devicePixelRatioF();
        mpv_opengl_fbo fbo { static_cast<int>(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio),
            0 };
        int flip = 1;
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
            { MPV_RENDER_PARAM_FLIP_Y, &flip },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        mpv_render_context_render(m_render, params);
    }

private:
    static void* procAddress(void*, const char* name)
    {
        QOpenGLContext* ctx = QOpenGLContext::currentContext();
        return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(QByteArray(name))) : nullptr;
    }

    static void onUpdate(void* self)
    {
        auto* view = static_cast<MpvVideoView*>(self);
        QMetaObject::invokeMethod(
            view, [view] { view->update(); }, Qt::QueuedConnection);
    }

    mpv_handle* m_mpv;
    mpv_render_context* m_render = nullptr;
};

MpvPlayer::MpvPlayer(const VideoPlayerOptions& options, QObject* parent)
    : VideoPlayer(parent)
{
    // libmpv refuses to start under a locale whose decimal separator is not a dot.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv)
        return;
    mpv_set_option_string(m_mpv, "terminal", "no");
    mpv_set_option_string(m_mpv, "idle", "yes");
    mpv_set_option_string(m_mpv, "keep-open", "no");
    mpv_set_option_string(m_mpv, "hwdec", "no");
    if (options.headless) {
        mpv_set_option_string(m_mpv, "vo", "null");
        mpv_set_option_string(m_mpv, "ao", "null");
        mpv_set_option_string(m_mpv, "untimed", "yes");
        mpv_set_option_string(m_mpv, "ao-null-untimed", "yes");
    } else {
        mpv_set_option_string(m_mpv, "vo", "libmpv");
    }
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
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
    delete m_view.data();
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
    }
}

void MpvPlayer::open(const QString& address)
{
    if (!m_mpv) {
        Q_EMIT errorOccurred(QStringLiteral("The media player could not start."));
        return;
    }
    const QByteArray path = address.toUtf8();
    const char* cmd[] = { "loadfile", path.constData(), nullptr };
    mpv_command_async(m_mpv, 0, cmd);
}

void MpvPlayer::play()
{
    if (m_mpv)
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

double MpvPlayer::doubleProperty(const char* name) const
{
    double value = 0;
    if (!m_mpv || mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return 0;
    return value;
}

double MpvPlayer::duration() const
{
    return doubleProperty("duration");
}
double MpvPlayer::position() const
{
    return doubleProperty("time-pos");
}

QWidget* MpvPlayer::createVideoView(QWidget* parent)
{
    if (!m_mpv)
        return nullptr;
    if (!m_view)
        m_view = new MpvVideoView(m_mpv, parent);
    return m_view;
}

void MpvPlayer::drainEvents()
{
    while (m_mpv) {
        mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            Q_EMIT fileLoaded();
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                Q_EMIT errorOccurred(QString::fromUtf8(mpv_error_string(end->error)));
            else if (end->reason == MPV_END_FILE_REASON_EOF)
                Q_EMIT endOfFile();
            break;
        }
        default:
            break;
        }
    }
}

}
