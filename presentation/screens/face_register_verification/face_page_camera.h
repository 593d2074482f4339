#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "platform/modules/camera.h"

// The camera of a face page (registration or verification): the computer's cameras, the one that
// is open, its preset and the square crop of its pictures. The page owns it; it lists the cameras
// and opens the chosen one when asked, and closes the camera when the page goes.
//
// Its operations run one at a time, in the order they were started: a press that comes while a
// camera is opening waits for it, so that two cameras are never opened at once and a close never
// misses a camera still opening. A camera that finishes opening after its page has gone is closed
// at once. Camera failures never throw: they leave no camera open and the part shows why.
class FacePageCamera final : public QObject {
    Q_OBJECT
public:
    static inline const QString noCameraText = QStringLiteral("No camera was found on this computer.");
    static inline const QString closingText = QStringLiteral("Camera is closing");
    static inline const QString decodeFailureText = QStringLiteral("Failed to decode image");
    static constexpr int closingSnackBarMs = 5000;

    // `page` is the face page: its own message host gets the camera's snack bars.
    explicit FacePageCamera(QWidget* page);
    // The page closes: the open camera is closed (after any operation under way), and its events
    // are no longer followed.
    ~FacePageCamera() override;

    const QList<platform::CameraDescription>& cameras() const;
    // Whether a listing has ended since the page started.
    bool hasListed() const;
    int chosenIndex() const;
    // The open camera's identifier; -1 while none is open.
    int cameraId() const;
    bool isInitialized() const;
    std::optional<QSize> previewSize() const;
    platform::ResolutionPreset resolutionPreset() const;
    bool isBusy() const;

    // Lists the cameras and opens the chosen one.
    QCoro::Task<> fetchCameras();
    // Opens the chosen camera at the chosen preset, unless one is open.
    QCoro::Task<> initializeCamera();
    // The next camera (the first after the last): the open one is closed, the next opened.
    QCoro::Task<> switchCamera();
    // Keeps `preset`; an open camera of another preset is opened again at it. None does nothing.
    QCoro::Task<> onResolutionChange(std::optional<platform::ResolutionPreset> preset);
    // An error of the open camera: "Error: " and its description in a snack bar, then the camera
    // is closed and the cameras are listed and opened again.
    void onCameraError(const QString& description);
    // The open camera is closing: a snack bar says so for five seconds.
    void onCameraClosing();
    void showInSnackBar(const QString& message, int durationMs = closingSnackBarMs);
    // Closes the open camera.
    QCoro::Task<> disposeCurrentCamera();
    // A picture of the open camera, JPEG-encoded in memory (no file is written); the failure when
    // no camera is open or it gives none.
    QCoro::Task<platform::CameraResult<QByteArray>> takePicture();
    // The open camera's live picture in a widget of `parent`, clipped to `cornerRadius`; nullptr
    // while none is open.
    QWidget* buildPreview(double cornerRadius, QWidget* parent);

    // The centred square of a picture (its smaller side, edges rounded down), as JPEG at quality
    // 85. None, with decodeFailureText in `error`, when the bytes are not a picture.
    static std::optional<QByteArray> cropImageToSquareInMemory(const QByteArray& imageBytes, QString* error = nullptr);

Q_SIGNALS:
    // Something the camera part shows has changed.
    void changed();

public:
    struct State;

private:
    std::shared_ptr<State> m_state;
};
