#pragma once

#include <QVideoFrame>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/modules/camera.h"

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoSink;

namespace platform {

// The computer's cameras through QtMultimedia: a capture session per open camera with its image
// capture and a video sink for the live picture (no audio input ever). Pictures are taken into
// memory, so no camera file is written.
class QtCamera final : public Camera {
    Q_OBJECT
public:
    explicit QtCamera(QObject* parent);
    ~QtCamera() override;

    QCoro::Task<CameraResult<QList<CameraDescription>>> availableCameras() override;
    QCoro::Task<CameraResult<int>> createCamera(
        CameraDescription camera, ResolutionPreset preset, bool enableAudio) override;
    QCoro::Task<CameraResult<QSize>> initializeCamera(int cameraId) override;
    QCoro::Task<CameraResult<QByteArray>> takePicture(int cameraId) override;
    QCoro::Task<std::optional<CameraFailure>> dispose(int cameraId) override;
    QImage latestFrame(int cameraId) const override;

private:
    struct Session {
        CameraDescription description;
        // Owns the objects below; deleted from the event loop, as a close may come from inside one
        // of their own signals.
        QObject* holder = nullptr;
        QCamera* camera = nullptr;
        QImageCapture* capture = nullptr;
        QVideoSink* sink = nullptr;
        QMediaCaptureSession* session = nullptr;
        QVideoFrame latest;
        // Ends the waits of operations under way with a failure, when the camera is closed.
        std::vector<std::function<void()>> abandon;
        bool started = false;
        bool closing = false;
    };

    Session* session(int cameraId) const;
    // Tells the open cameras whose device has left the computer that they are closing.
    void onInputsChanged();

    QMediaDevices* m_devices = nullptr;
    std::map<int, std::shared_ptr<Session>> m_sessions;
    int m_nextId = 0;
};

}
