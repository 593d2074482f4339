/*
 * Serves one picture file as a scriptable set of cameras, with no device behind them. The
 * asynchronous operations share a path: turn() makes them wait while the script holds them,
 * takeFailure() records the call and hands over a scripted failure, and then the operation does
 * its work, mostly on m_sessions. A camera has to go through createCamera() and initializeCamera()
 * before takePicture() or latestFrame() gives the picture. The process shares one instance, which
 * serve() makes and can later point at another file.
 */
#include "platform/camera_test_double/camera_test_double.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QImageReader>
#include <QLoggingCategory>

#include <QCoroFuture>

Q_LOGGING_CATEGORY(lcCameraDouble, "velmora.platform.camera.double")

namespace platform {

namespace {
CameraTestDouble* g_double = nullptr;

QString nameOf(CameraTestDouble::Operation operation)
{
    switch (operation) {
    case CameraTestDouble::Operation::List:
        return QStringLiteral("list");
    case CameraTestDouble::Operation::Create:
        return QStringLiteral("create");
    case CameraTestDouble::Operation::Initialize:
        return QStringLiteral("initialize");
    case CameraTestDouble::Operation::TakePicture:
        return QStringLiteral("takePicture");
    case CameraTestDouble::Operation::Dispose:
        return QStringLiteral("dispose");
    }
    return {};
}

CameraFailure unknownCamera(int cameraId)
{
    return { QStringLiteral("unknownCamera"), QStringLiteral("No camera has the identifier %1.").arg(cameraId) };
}
}

CameraTestDouble::CameraTestDouble(QObject* parent)
    : Camera(parent)
{ }

CameraTestDouble* CameraTestDouble::serve(const QString& path)
{
    // The same path returns without reading the file again, so later changes to it go unnoticed.
    if (g_double && g_double->m_path == path)
        return g_double;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // A failed read returns before anything is assigned, so an existing double keeps its former
    // path and picture.
    if (picture.isNull()) {
        qCWarning(lcCameraDouble).noquote()
            << "the camera test picture" << path << "does not read:" << reader.errorString();
        return nullptr;
    }
    // A new path swaps the picture in the existing double; its sessions, script and call record
    // stay.
    if (!g_double)
        g_double = new CameraTestDouble(QCoreApplication::instance());
    g_double->m_path = path;
    g_double->m_picture = picture;
    // Never a silent stand-in: whoever reads the log knows that no real camera is used.
    qCInfo(lcCameraDouble).noquote() << "no real camera is used: the camera test double serves" << path;
    return g_double;
}

CameraTestDouble* CameraTestDouble::instance()
{
    return g_double;
}

void CameraTestDouble::reset()
{
    m_cameraCount = 1;
    // Cleared before the release, so an operation that starts from here on doesn't queue behind
    // the hold.
    m_held = false;
    releaseAll();
    m_failures.clear();
    m_sessions.clear();
    m_nextId = 0;
    m_created.clear();
    m_calls.clear();
}

void CameraTestDouble::failNext(Operation operation, CameraFailure failure)
{
    // There is one slot per operation: a second failure set before the first is used replaces it.
    m_failures[operation] = std::move(failure);
}

void CameraTestDouble::releaseOne()
{
    if (m_waiting.isEmpty())
        return;
    // Taken off the list before it finishes, so that code reacting to the release finds the queue
    // already shortened.
    const std::shared_ptr<QPromise<void>> first = m_waiting.takeFirst();
    first->finish();
}

void CameraTestDouble::releaseAll()
{
    while (!m_waiting.isEmpty())
        releaseOne();
}

void CameraTestDouble::emitError(int cameraId, const QString& description)
{
    Q_EMIT cameraError(cameraId, description);
}

void CameraTestDouble::emitClosing(int cameraId)
{
    Q_EMIT cameraClosing(cameraId);
}

QList<int> CameraTestDouble::openCameras() const
{
    QList<int> ids;
    for (const auto& [id, session] : m_sessions)
        ids << id;
    return ids;
}

QCoro::Task<> CameraTestDouble::turn()
{
    // The hold is read once, on entry: setHeld(false) lets later operations through but wakes none
    // that wait. Those need releaseOne(), releaseAll() or reset().
    if (!m_held)
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_waiting << promise;
    QFuture<void> released = promise->future();
    co_await released;
}

std::optional<CameraFailure> CameraTestDouble::takeFailure(Operation operation)
{
    // Recorded whether or not a failure is scripted, so an operation must call this once, after
    // turn(). A held operation is therefore missing from calls() until it goes on.
    m_calls << nameOf(operation);
    const auto it = m_failures.find(operation);
    if (it == m_failures.end())
        return std::nullopt;
    CameraFailure failure = it->second;
    m_failures.erase(it);
    return failure;
}

QCoro::Task<CameraResult<QList<CameraDescription>>> CameraTestDouble::availableCameras()
{
    co_await turn();
    if (const auto failure = takeFailure(Operation::List))
        co_return CameraResult<QList<CameraDescription>>::fail(failure->code, failure->description);
    // A count of 2 gives test-camera-1 and test-camera-2; a count of 0 is a success with an empty
    // list.
    QList<CameraDescription> cameras;
    for (int i = 1; i <= m_cameraCount; ++i)
        cameras << CameraDescription { QStringLiteral("test-camera-%1").arg(i),
            QStringLiteral("Test camera %1").arg(i) };
    co_return CameraResult<QList<CameraDescription>>::success(cameras);
}

QCoro::Task<CameraResult<int>> CameraTestDouble::createCamera(
    CameraDescription camera, ResolutionPreset preset, bool enableAudio)
{
    co_await turn();
    if (const auto failure = takeFailure(Operation::Create))
        co_return CameraResult<int>::fail(failure->code, failure->description);
    // Reached after the failure check, so a scripted failure uses up no identifier and leaves no
    // entry in created().
    const int id = m_nextId++;
    m_sessions[id] = Session {};
    m_created << Created { id, camera, preset, enableAudio };
    co_return CameraResult<int>::success(id);
}

QCoro::Task<CameraResult<QSize>> CameraTestDouble::initializeCamera(int cameraId)
{
    co_await turn();
    if (const auto failure = takeFailure(Operation::Initialize))
        co_return CameraResult<QSize>::fail(failure->code, failure->description);
    const auto it = m_sessions.find(cameraId);
    if (it == m_sessions.end()) {
        const CameraFailure failure = unknownCamera(cameraId);
        co_return CameraResult<QSize>::fail(failure.code, failure.description);
    }
    // Set before the signal, because a directly connected slot may ask latestFrame() for the
    // picture at once.
    it->second.initialized = true;
    Q_EMIT frameAvailable(cameraId);
    co_return CameraResult<QSize>::success(m_picture.size());
}

QCoro::Task<CameraResult<QByteArray>> CameraTestDouble::takePicture(int cameraId)
{
    co_await turn();
    if (const auto failure = takeFailure(Operation::TakePicture))
        co_return CameraResult<QByteArray>::fail(failure->code, failure->description);
    const auto it = m_sessions.find(cameraId);
    // A camera created but not yet initialized gets the same failure as an unknown identifier.
    if (it == m_sessions.end() || !it->second.initialized) {
        const CameraFailure failure = unknownCamera(cameraId);
        co_return CameraResult<QByteArray>::fail(failure.code, failure.description);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    m_picture.save(&buffer, "JPEG", 95);
    co_return CameraResult<QByteArray>::success(jpeg);
}

QCoro::Task<std::optional<CameraFailure>> CameraTestDouble::dispose(int cameraId)
{
    co_await turn();
    // A scripted failure leaves the session open, so openCameras() still lists it and dispose()
    // can be tried again.
    if (auto failure = takeFailure(Operation::Dispose))
        co_return failure;
    if (m_sessions.erase(cameraId) == 0)
        co_return unknownCamera(cameraId);
    co_return std::nullopt;
}

QImage CameraTestDouble::latestFrame(int cameraId) const
{
    // Answers at once, bypassing the hold, the scripted failures and the call record.
    const auto it = m_sessions.find(cameraId);
    return it != m_sessions.end() && it->second.initialized ? m_picture : QImage();
}

}
