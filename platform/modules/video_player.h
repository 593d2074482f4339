#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtPlugin>

namespace platform {

// A media player (files and streams). The implementation lives in the media module.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayer() override = default;

    virtual void open(const QString& address) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual double duration() const = 0;
    virtual double position() const = 0;
    // A widget that shows the frames; owned by the caller's widget tree.
    virtual QWidget* createVideoView(QWidget* parent) = 0;

Q_SIGNALS:
    void fileLoaded();
    void endOfFile();
    void errorOccurred(const QString& message);
};

struct VideoPlayerOptions {
    // Tests and headless runs play without audio or video output.
    bool headless = false;
};

class VideoPlayerFactory {
public:
    virtual ~VideoPlayerFactory() = default;
    virtual VideoPlayer* createPlayer(const VideoPlayerOptions& options, QObject* parent) = 0;
};

}

#define VelmoraVideoPlayerFactory_iid "org.velmora.platform.VideoPlayerFactory/1.0"
Q_DECLARE_INTERFACE(platform::VideoPlayerFactory, VelmoraVideoPlayerFactory_iid)
