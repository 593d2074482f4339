#pragma once

#include <QImage>
#include <QPointer>

#include <cstdlib>
#include <memory>

#include "platform/modules/video_player.h"

struct mpv_handle;
struct mpv_render_context;

namespace platform {

class MpvVideoView;

// One libmpv instance. Events arrive on mpv's threads and are handled on the object's thread.
// Pictures are drawn by mpv's software renderer into memory: they exist before any view does,
// need no OpenGL context of a window and so stay when the view changes windows.
class MpvPlayer final : public VideoPlayer {
    Q_OBJECT
public:
    MpvPlayer(const VideoPlayerOptions& options, QObject* parent);
    ~MpvPlayer() override;

    bool isValid() const { return m_mpv != nullptr; }
    void open(const QString& address, Start start) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    void setVolume(int volume) override;
    void setMuted(bool muted) override;

    bool isPaused() const override { return m_paused; }
    bool isMuted() const override { return m_muted; }
    int volume() const override { return m_volume; }
    double duration() const override { return m_duration; }
    double position() const override { return m_position; }
    bool hasFirstFrame() const override { return m_firstFrame; }
    QImage currentFrame() const override { return m_frame.copy(); }
    // The picture without a copy, for the view; valid until the next frame.
    const QImage& frame() const { return m_frame; }
    QWidget* createVideoView(QWidget* parent) override;

private:
    struct FreeBuffer {
        void operator()(uchar* p) const { std::free(p); }
    };

    void drainEvents();
    void handleProperty(const char* name, int format, void* value);
    // `pending`: a picture that came before its size, drawn now.
    void renderFrame(bool pending = false);
    void reportError(const QString& message);

    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    QPointer<MpvVideoView> m_view;
    std::unique_ptr<uchar, FreeBuffer> m_buffer;
    QImage m_frame;
    QSize m_videoSize;
    bool m_headless = false;
    bool m_framePending = false;
    bool m_firstFrame = false;
    bool m_ended = false;
    bool m_paused = false;
    bool m_muted = false;
    int m_volume = 100;
    double m_duration = 0;
    double m_position = 0;
};

}
