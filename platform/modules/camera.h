#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtPlugin>

#include <QCoroTask>

#include <optional>
#include <utility>

class QWidget;

namespace platform {

// How large a camera's picture is asked to be; the camera takes the nearest format it has.
enum class ResolutionPreset { low, medium, high, veryHigh, ultraHigh, max };

// Every preset, smallest first.
QList<ResolutionPreset> resolutionPresets();
// "ResolutionPreset.low", ...: the preset's name qualified by its type.
QString qualifiedName(ResolutionPreset preset);
// The picture size a preset asks for; an invalid size for max (the largest the camera has).
QSize presetResolution(ResolutionPreset preset);
// Of `sizes`, the one a preset selects: the largest that does not exceed the preset's size, else
// the smallest there is; for max the largest. An invalid size when `sizes` is empty.
QSize chooseResolution(ResolutionPreset preset, const QList<QSize>& sizes);

// One camera of the computer as the listing reports it.
struct CameraDescription {
    QString id; // stable while the camera stays connected
    QString name; // what the system calls it

    friend bool operator==(const CameraDescription&, const CameraDescription&) = default;
};

// Why a camera operation failed: a short code and a text for people.
struct CameraFailure {
    QString code;
    QString description;
};

// The outcome of a camera operation: a value, or the failure.
template <typename T> struct CameraResult {
    std::optional<T> value;
    CameraFailure failure;

    bool ok() const { return value.has_value(); }
    static CameraResult success(T v) { return CameraResult { std::move(v), {} }; }
    static CameraResult fail(QString code, QString description)
    {
        return CameraResult { std::nullopt, { std::move(code), std::move(description) } };
    }
};

// The computer's cameras: list them, open one at a preset, watch its live picture, take pictures
// (in memory: no picture file is ever written) and close it. Cameras are named by the identifier
// createCamera gave them. Every operation runs on the thread of the object and reports failures
// in its result, never by throwing; events of an open camera arrive as signals.
class Camera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Camera() override = default;

    virtual QCoro::Task<CameraResult<QList<CameraDescription>>> availableCameras() = 0;
    // Prepares `camera` for use at `preset`; the identifier of the new camera.
    virtual QCoro::Task<CameraResult<int>> createCamera(
        CameraDescription camera, ResolutionPreset preset, bool enableAudio)
        = 0;
    // Starts the camera; ends at its first "initialised" event, with the size of its preview.
    virtual QCoro::Task<CameraResult<QSize>> initializeCamera(int cameraId) = 0;
    // A picture of the started camera, JPEG-encoded in memory.
    virtual QCoro::Task<CameraResult<QByteArray>> takePicture(int cameraId) = 0;
    // Stops and forgets the camera; none when that went well.
    virtual QCoro::Task<std::optional<CameraFailure>> dispose(int cameraId) = 0;
    // The camera's latest frame (null before the first one and for an unknown identifier).
    virtual QImage latestFrame(int cameraId) const = 0;

    // A widget that paints the camera's live picture filling its box (cut, never stretched),
    // clipped to a rounded rectangle of `cornerRadius`. Owned by `parent`.
    QWidget* buildPreview(int cameraId, double cornerRadius, QWidget* parent);

Q_SIGNALS:
    void frameAvailable(int cameraId);
    // The open camera failed; it may not deliver pictures any more.
    void cameraError(int cameraId, const QString& description);
    // The open camera is closing without being asked to (unplugged, taken by the system).
    void cameraClosing(int cameraId);
};

// The process's camera component. When `testImage` names a picture file and the camera stand-in's
// module is there, it is the platform's test double serving that picture as the computer's cameras
// (and says so once in the log); otherwise the camera module's, which loads here on the first call.
// The stand-in is built into the build tree alone, with the tests and the demo backend, and never
// installed: an installed program always has the computer's cameras. Each lives until the process
// ends. nullptr when the camera module cannot be loaded.
Camera* cameraComponent(const QString& testImage);
// The same for a screen: a first load of the camera module happens off the window's thread
// (ModuleLoader::loadCameraFactory), and the caller waits for it.
QCoro::Task<Camera*> loadCameraComponent(QString testImage);

// What the camera module provides.
class CameraFactory {
public:
    virtual ~CameraFactory() = default;
    virtual Camera* createCamera(QObject* parent) = 0;
};

// What the camera stand-in's module provides: the test double serving the picture file at `picture`
// as the computer's cameras (one of the process); nullptr when the file is not a picture.
class CameraStandInFactory {
public:
    virtual ~CameraStandInFactory() = default;
    virtual Camera* serve(const QString& picture) = 0;
};

}

#define VelmoraCameraFactory_iid "org.velmora.platform.CameraFactory/1.0"
Q_DECLARE_INTERFACE(platform::CameraFactory, VelmoraCameraFactory_iid)
#define VelmoraCameraStandInFactory_iid "org.velmora.platform.CameraStandInFactory/1.0"
Q_DECLARE_INTERFACE(platform::CameraStandInFactory, VelmoraCameraStandInFactory_iid)
