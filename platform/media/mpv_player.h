#pragma once

#include <QPointer>

#include "platform/modules/video_player.h"

struct mpv_handle;
struct mpv_render_context;

namespace platform {

class MpvVideoView;

// One libmpv instance. Events arrive on mpv's thread and are handled on the object's thread.
class MpvPlayer final : public VideoPlayer {
    Q_OBJECT
public:
    MpvPlayer(const VideoPlayerOptions& options, QObject* parent);
    ~MpvPlayer() override;

    bool isValid() const { return m_mpv != nullptr; }
    void open(const QString& address) override;
    void play() override;
    void pause() override;
    void stop() override;
    double duration() const override;
    double position() const override;
    QWidget* createVideoView(QWidget* parent) override;

    mpv_handle* handle() const { return m_mpv; }

private:
    void drainEvents();
    double doubleProperty(const char* name) const;

    mpv_handle* m_mpv = nullptr;
    QPointer<MpvVideoView> m_view;
};

}
