#pragma once

#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

#include "platform/modules/camera.h"

namespace platform {

// The platform's stand-in for the cameras of a computer that has none (tests, demos): it serves
// one picture file as `cameraCount()` cameras whose live picture and photos are that picture. It
// is in use only where the build's test-picture setting names a file and its module lies in the
// module folder, which only a build tree has: it is built with the tests and the demo backend, and
// the install rules leave it out (cameraComponent()). Tests link it to script it: cameras that fail
// to list, open, start, take a picture or close; operations that take their time until released;
// error and closing events of an open camera.
class CameraTestDouble final : public Camera {
    Q_OBJECT
public:
    enum class Operation { List, Create, Initialize, TakePicture, Dispose };
    // One createCamera call as it came.
    struct Created {
        int id;
        CameraDescription camera;
        ResolutionPreset preset;
        bool enableAudio;
    };

    // The double serving the picture at `path` (the one of the process, made on the first call);
    // nullptr when the file is not a picture.
    static CameraTestDouble* serve(const QString& path);
    // The double of the process, or nullptr while none serves a picture.
    static CameraTestDouble* instance();

    QString picturePath() const { return m_path; }
    QImage picture() const { return m_picture; }

    // The script. reset() returns to one camera, no failures, nothing held, nothing open.
    void reset();
    void setCameraCount(int count) { m_cameraCount = qMax(0, count); }
    int cameraCount() const { return m_cameraCount; }
    // The next call of `operation` fails with `failure`; later calls succeed again.
    void failNext(Operation operation, CameraFailure failure);
    // While held, every operation waits before it does anything until the test releases it.
    void setHeld(bool held) { m_held = held; }
    int waitingOperations() const { return int(m_waiting.size()); }
    // Lets the operation that waits longest go on (the others keep waiting).
    void releaseOne();
    void releaseAll();
    // Events of an open camera, as a real one reports them.
    void emitError(int cameraId, const QString& description);
    void emitClosing(int cameraId);

    // The cameras created and not closed since: the ones that are on.
    QList<int> openCameras() const;
    // Every camera created since the last reset, in order.
    const QList<Created>& created() const { return m_created; }
    // The operations called since the last reset, by name ("list", "create", "initialize",
    // "takePicture", "dispose"), in order.
    const QStringList& calls() const { return m_calls; }

    QCoro::Task<CameraResult<QList<CameraDescription>>> availableCameras() override;
    QCoro::Task<CameraResult<int>> createCamera(
        CameraDescription camera, ResolutionPreset preset, bool enableAudio) override;
    QCoro::Task<CameraResult<QSize>> initializeCamera(int cameraId) override;
    QCoro::Task<CameraResult<QByteArray>> takePicture(int cameraId) override;
    QCoro::Task<std::optional<CameraFailure>> dispose(int cameraId) override;
    QImage latestFrame(int cameraId) const override;

private:
    struct Session {
        bool initialized = false;
    };

    explicit CameraTestDouble(QObject* parent);
    // Waits while operations are held.
    QCoro::Task<> turn();
    // The failure scripted for `operation`, taken from the script.
    std::optional<CameraFailure> takeFailure(Operation operation);

    QString m_path;
    QImage m_picture;
    int m_cameraCount = 1;
    bool m_held = false;
    QList<std::shared_ptr<QPromise<void>>> m_waiting;
    std::map<Operation, CameraFailure> m_failures;
    std::map<int, Session> m_sessions;
    int m_nextId = 0;
    QList<Created> m_created;
    QStringList m_calls;
};

}
