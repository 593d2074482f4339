#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtPlugin>

namespace platform {

// A media player (files and streams). The implementation lives in the media module. Frames are
// drawn by the player itself, whether or not a view shows them, so a clip opened paused has its
// first picture ready before any view is on screen, and a view may move between windows.
// Deleting the player never waits for the media engine to wind down.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    enum class Start { Playing, Paused };

    using QObject::QObject;
    ~VideoPlayer() override = default;

    virtual void open(const QString& address, Start start = Start::Playing) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(double seconds) = 0;
    // 0 to 100.
    virtual void setVolume(int volume) = 0;
    virtual void setMuted(bool muted) = 0;

    virtual bool isPaused() const = 0;
    virtual bool isMuted() const = 0;
    virtual int volume() const = 0;
    virtual double duration() const = 0;
    virtual double position() const = 0;
    // Whether a picture of the open clip has been drawn.
    virtual bool hasFirstFrame() const = 0;
    // The last picture drawn, at the clip's own size; null before the first.
    virtual QImage currentFrame() const = 0;

    // The player's standard view: the picture fitted on black, with controls (play and pause,
    // seeking, mute and volume, full screen) that fade out while the mouse rests. One view per
    // player; later calls move it to `parent`. The view belongs to the caller's widget tree.
    virtual QWidget* createVideoView(QWidget* parent) = 0;

Q_SIGNALS:
    void fileLoaded();
    void firstFrameRendered();
    void frameRendered();
    void endOfFile();
    // Never with an empty message.
    void errorOccurred(const QString& message);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void pausedChanged(bool paused);
    void volumeChanged(int volume);
    void mutedChanged(bool muted);
};

struct VideoPlayerOptions {
    // No picture and no sound, played as fast as it decodes (checks of a file's playback).
    bool headless = false;
    // Sound through the computer's output; tests turn it off.
    bool audio = true;
};

class VideoPlayerFactory {
public:
    virtual ~VideoPlayerFactory() = default;
    virtual VideoPlayer* createPlayer(const VideoPlayerOptions& options, QObject* parent) = 0;
};

}

#define VelmoraVideoPlayerFactory_iid "org.velmora.platform.VideoPlayerFactory/2.0"
Q_DECLARE_INTERFACE(platform::VideoPlayerFactory, VelmoraVideoPlayerFactory_iid)
