/*
 * Runs cameras through Qt Multimedia, with one session per opened camera kept in a map under its
 * number. createCamera() builds the capture chain, initializeCamera() starts it and waits for the
 * first valid frame, and only then can takePicture() deliver; dispose() ends the session. The
 * waits are coroutines, each settled once by a signal, a time-out or dispose(), whichever comes
 * first.
 */
#include "platform/camera/qt_camera.h"

#include <QBuffer>
#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QFuture>
#include <QImageCapture>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPromise>
#include <QTimer>
#include <QVideoSink>

#include <QCoroFuture>

#include <utility>

Q_LOGGING_CATEGORY(lcQtCamera, "velmora.platform.camera.qt")

namespace platform {

namespace {

// A camera that does not show its first picture within this time is taken as broken.
constexpr int kStartTimeoutMs = 15000;
// Covers the wait for the picture only, not its encoding as JPEG afterwards.
constexpr int kCaptureTimeoutMs = 10000;

QString idOf(const QCameraDevice& device)
{
    return QString::fromUtf8(device.id());
}

// Of the formats of the resolution the preset selects, the one with the highest frame rate.
QCameraFormat formatFor(const QCameraDevice& device, ResolutionPreset preset)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    // One size can occur several times, as formats of equal resolution may differ in frame rate or
    // pixel layout.
    QList<QSize> sizes;
    for (const QCameraFormat& format : formats)
        sizes << format.resolution();
    const QSize chosen = chooseResolution(preset, sizes);
    QCameraFormat best;
    for (const QCameraFormat& format : formats) {
        // With 1280x720 chosen and offered at 15 and 30 frames per second, the second replaces the
        // first; at equal rates the one listed first stays. Without a match the result is a null
        // format, which createCamera() leaves unset.
        if (format.resolution() == chosen && (best.isNull() || format.maxFrameRate() > best.maxFrameRate()))
            best = format;
    }
    return best;
}

// Settles a promise once; later answers (a time-out after the picture, say) are dropped.
template <typename T> struct OneAnswer {
    // Shared, so that the copies captured by the signal, timer and dispose() callbacks all settle
    // the same promise.
    std::shared_ptr<QPromise<T>> promise = std::make_shared<QPromise<T>>();

    OneAnswer() { promise->start(); }
    void operator()(T value) const
    {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(value));
        promise->finish();
    }
    QFuture<T> future() const { return promise->future(); }
};

template <typename T> CameraResult<T> closedWhileWaiting()
{
    return CameraResult<T>::fail(QStringLiteral("disposed"), QStringLiteral("The camera was closed."));
}

CameraFailure unknownCamera(int cameraId)
{
    return { QStringLiteral("unknownCamera"), QStringLiteral("No camera has the identifier %1.").arg(cameraId) };
}

}

QtCamera::QtCamera(QObject* parent)
    : Camera(parent)
    , m_devices(new QMediaDevices(this))
{
    connect(m_devices, &QMediaDevices::videoInputsChanged, this, &QtCamera::onInputsChanged);
}

QtCamera::~QtCamera() = default;

// The pointer is borrowed from the map and ends with dispose(). After a co_await, look the camera
// up again instead of using an earlier pointer.
QtCamera::Session* QtCamera::session(int cameraId) const
{
    const auto it = m_sessions.find(cameraId);
    return it == m_sessions.end() ? nullptr : it->second.get();
}

void QtCamera::onInputsChanged()
{
    QStringList present;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        present << idOf(device);
    // A session whose device has gone is only announced here; it stays in the map until dispose()
    // is called for it.
    for (const auto& [id, s] : m_sessions) {
        if (!s->closing && !present.contains(s->description.id))
            Q_EMIT cameraClosing(id);
    }
}

QCoro::Task<CameraResult<QList<CameraDescription>>> QtCamera::availableCameras()
{
    QList<CameraDescription> cameras;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        cameras << CameraDescription { idOf(device), device.description() };
    co_return CameraResult<QList<CameraDescription>>::success(cameras);
}

QCoro::Task<CameraResult<int>> QtCamera::createCamera(
    CameraDescription camera, ResolutionPreset preset, bool enableAudio)
{
    // Only pictures are taken: there is no audio input, whatever was asked.
    Q_UNUSED(enableAudio)
    QCameraDevice device;
    // The description may be older than the current device list, so the device is looked up again
    // by its id; a null device means it has been unplugged since.
    for (const QCameraDevice& input : QMediaDevices::videoInputs()) {
        if (idOf(input) == camera.id)
            device = input;
    }
    if (device.isNull())
        co_return CameraResult<int>::fail(
            QStringLiteral("cameraNotFound"), QStringLiteral("The camera %1 is not connected.").arg(camera.name));

    // Numbers only count up, so the number of a closed camera does not come to mean a later one.
    const int id = m_nextId++;
    auto s = std::make_shared<Session>();
    s->description = camera;
    // Parent of the session's Qt objects and context of its connections: deleting it removes them
    // together.
    s->holder = new QObject(this);
    s->camera = new QCamera(device, s->holder);
    const QCameraFormat format = formatFor(device, preset);
    if (!format.isNull())
        s->camera->setCameraFormat(format);
    s->capture = new QImageCapture(s->holder);
    if (!format.isNull())
        s->capture->setResolution(format.resolution());
    s->sink = new QVideoSink(s->holder);
    s->session = new QMediaCaptureSession(s->holder);
    s->session->setCamera(s->camera);
    s->session->setImageCapture(s->capture);
    s->session->setVideoSink(s->sink);

    // The objects may still signal between a close and their deletion: a closed session is gone
    // from the map and stays silent.
    const std::weak_ptr<Session> weak = s;
    connect(s->sink, &QVideoSink::videoFrameChanged, s->holder, [this, weak, id](const QVideoFrame& frame) {
        // The frame is stored before the signal goes out, so a listener that calls latestFrame()
        // at once gets this one.
        if (const auto open = weak.lock()) {
            open->latest = frame;
            Q_EMIT frameAvailable(id);
        }
    });
    connect(s->camera, &QCamera::errorOccurred, s->holder, [this, weak, id](QCamera::Error error, const QString& text) {
        const auto open = weak.lock();
        if (open && error != QCamera::NoError && !open->closing)
            Q_EMIT cameraError(id, text);
    });
    connect(s->camera, &QCamera::activeChanged, s->holder, [this, weak, id](bool active) {
        const auto open = weak.lock();
        // Stopping counts as news only after a start was asked for, and not while dispose() itself
        // is stopping the camera.
        if (open && !active && open->started && !open->closing)
            Q_EMIT cameraClosing(id);
    });
    // The map becomes the owner; the callbacks above hold weak pointers, so they do not keep a
    // closed session alive.
    m_sessions[id] = std::move(s);
    qCDebug(lcQtCamera).noquote() << "camera" << id << "created at" << format.resolution();
    co_return CameraResult<int>::success(id);
}

QCoro::Task<CameraResult<QSize>> QtCamera::initializeCamera(int cameraId)
{
    Session* s = session(cameraId);
    if (!s) {
        const CameraFailure failure = unknownCamera(cameraId);
        co_return CameraResult<QSize>::fail(failure.code, failure.description);
    }
    OneAnswer<CameraResult<QSize>> answer;
    // The connections end with this wait.
    auto waiting = std::make_unique<QObject>();
    // Empty frames are passed over. The size reported is that of the frame received, which need
    // not equal the format asked for.
    connect(s->sink, &QVideoSink::videoFrameChanged, waiting.get(), [answer](const QVideoFrame& frame) {
        if (frame.isValid())
            answer(CameraResult<QSize>::success(frame.size()));
    });
    connect(s->camera, &QCamera::errorOccurred, waiting.get(), [answer](QCamera::Error error, const QString& text) {
        if (error != QCamera::NoError)
            answer(CameraResult<QSize>::fail(QStringLiteral("cameraError"), text));
    });
    // Tied to the waiting object, so the timer's callback is dropped once the wait is over.
    QTimer::singleShot(kStartTimeoutMs, waiting.get(), [answer] {
        answer(CameraResult<QSize>::fail(QStringLiteral("timeout"), QStringLiteral("The camera did not start.")));
    });
    // The entry stays in the list after this wait; a later call from dispose() then finds the
    // answer settled and changes nothing.
    s->abandon.push_back([answer] { answer(closedWhileWaiting<QSize>()); });
    // Set before start(), because the activeChanged handler reads it and may run during that call.
    s->started = true;
    s->camera->start();
    // An error already present when start() returns ends the wait now instead of after the 15
    // seconds.
    if (s->camera->error() != QCamera::NoError)
        answer(CameraResult<QSize>::fail(QStringLiteral("cameraError"), s->camera->errorString()));
    const QFuture<CameraResult<QSize>> started = answer.future();
    CameraResult<QSize> result = co_await started;
    waiting.reset();
    // The camera may have been disposed of during the wait, even after a frame had settled the
    // answer, so success is reported only if the session still exists.
    if (!session(cameraId))
        co_return CameraResult<QSize>::fail(QStringLiteral("disposed"), QStringLiteral("The camera was closed."));
    co_return result;
}

QCoro::Task<CameraResult<QByteArray>> QtCamera::takePicture(int cameraId)
{
    Session* s = session(cameraId);
    if (!s || !s->started) {
        const CameraFailure failure = unknownCamera(cameraId);
        co_return CameraResult<QByteArray>::fail(failure.code, failure.description);
    }
    // A capture that is not ready would be accepted and never answered.
    if (!s->capture->isReadyForCapture())
        co_return CameraResult<QByteArray>::fail(
            QStringLiteral("notReady"), QStringLiteral("The camera is not ready to take a picture."));

    OneAnswer<CameraResult<QImage>> answer;
    auto waiting = std::make_unique<QObject>();
    // The request's id is known only when capture() returns, after the handlers are connected, so
    // they share this variable. It holds -1 until then.
    auto request = std::make_shared<int>(-1);
    connect(s->capture, &QImageCapture::imageCaptured, waiting.get(), [answer, request](int id, const QImage& image) {
        if (id == *request)
            answer(CameraResult<QImage>::success(image));
    });
    connect(s->capture, &QImageCapture::errorOccurred, waiting.get(),
        [answer, request](int id, QImageCapture::Error, const QString& text) {
            // An error with id -1 belongs to no particular request, so it ends this wait as well.
            if (id == *request || id == -1)
                answer(CameraResult<QImage>::fail(QStringLiteral("captureFailed"), text));
        });
    QTimer::singleShot(kCaptureTimeoutMs, waiting.get(), [answer] {
        answer(CameraResult<QImage>::fail(QStringLiteral("timeout"), QStringLiteral("The camera took no picture.")));
    });
    s->abandon.push_back([answer] { answer(closedWhileWaiting<QImage>()); });
    *request = s->capture->capture();
    // A negative id means the capture was refused, so no picture signal would follow for it.
    if (*request < 0)
        answer(CameraResult<QImage>::fail(QStringLiteral("captureFailed"), s->capture->errorString()));
    const QFuture<CameraResult<QImage>> taken = answer.future();
    const CameraResult<QImage> picture = co_await taken;
    waiting.reset();
    if (!picture.ok())
        co_return CameraResult<QByteArray>::fail(picture.failure.code, picture.failure.description);
    // The image is encoded in memory, after the wait, on the thread that resumed the coroutine.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.value->save(&buffer, "JPEG", 95))
        co_return CameraResult<QByteArray>::fail(
            QStringLiteral("encodingFailed"), QStringLiteral("The picture could not be encoded."));
    co_return CameraResult<QByteArray>::success(jpeg);
}

QCoro::Task<std::optional<CameraFailure>> QtCamera::dispose(int cameraId)
{
    const auto it = m_sessions.find(cameraId);
    if (it == m_sessions.end())
        co_return unknownCamera(cameraId);
    // This copy keeps the session alive past its removal from the map.
    const std::shared_ptr<Session> s = it->second;
    // Must come before stop(), whose activeChanged signal would otherwise be announced as an
    // unexpected closing.
    s->closing = true;
    // Settles the waits still open with "disposed". The list is taken out first, so the loop runs
    // over its own copy.
    for (const auto& abandon : std::exchange(s->abandon, {}))
        abandon();
    s->camera->stop();
    // Deletion waits for the event loop, so that a signal handler of these objects that led here
    // can return first.
    s->holder->deleteLater();
    m_sessions.erase(it);
    co_return std::nullopt;
}

QImage QtCamera::latestFrame(int cameraId) const
{
    // An unknown camera gives a null image, as does one without a frame yet. The frame is
    // converted on each call, so callers should keep the result rather than ask repeatedly.
    const Session* s = session(cameraId);
    return s ? s->latest.toImage() : QImage();
}

}
