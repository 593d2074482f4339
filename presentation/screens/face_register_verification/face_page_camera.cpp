#include "presentation/screens/face_register_verification/face_page_camera.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>

#include <utility>

#include "build_settings.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/shared_result.h"
#include "platform/ui/snack_bar.h"

using namespace Qt::StringLiterals;
using platform::Camera;
using platform::CameraDescription;
using platform::CameraFailure;
using platform::ResolutionPreset;

Q_LOGGING_CATEGORY(lcFaceCamera, "velmora.face.camera")

struct FacePageCamera::State {
    QPointer<QWidget> page;
    QPointer<FacePageCamera> owner;
    // Set when the page starts to close: from then on nothing is shown and nothing stays open.
    bool closed = false;

    Camera* component = nullptr;
    bool componentLookedUp = false;
    QList<CameraDescription> cameras;
    bool listed = false;
    int chosenIndex = 0;
    int cameraId = -1;
    bool initialized = false;
    std::optional<QSize> previewSize;
    ResolutionPreset preset = ResolutionPreset::veryHigh;
    // The preset the open camera was opened at.
    ResolutionPreset openPreset = ResolutionPreset::veryHigh;
    QMetaObject::Connection errorSubscription;
    QMetaObject::Connection closingSubscription;

    // One operation at a time, in the order they were started: each waits for the end of the one
    // started before it. This is the end of the latest started; done while none runs.
    platform::SharedResult<bool> lastEnded = platform::SharedResult<bool>::done(true);

    bool shown() const { return !closed && page; }
    void redraw()
    {
        if (shown() && owner)
            Q_EMIT owner->changed();
    }
};

namespace {

using State = FacePageCamera::State;

// The place of one operation in the camera's queue, taken when it starts: it waits for the end of
// the one before it and, when it goes (at the operation's end, or with its frame), lets the next
// one go. A SharedResult resumes the next from the event loop, never inside the operation before.
class QueuePlace {
public:
    explicit QueuePlace(State& state)
        : m_before(std::exchange(state.lastEnded, platform::SharedResult<bool>()))
        , m_end(state.lastEnded)
    { }
    QueuePlace(const QueuePlace&) = delete;
    QueuePlace& operator=(const QueuePlace&) = delete;
    ~QueuePlace() { m_end.set(true); }

    const platform::SharedResult<bool>& before() const { return m_before; }

private:
    platform::SharedResult<bool> m_before;
    platform::SharedResult<bool> m_end;
};

// The camera component, looked up once per page; its first load does not hold the window up.
QCoro::Task<Camera*> component(std::shared_ptr<State> state)
{
    if (!state->componentLookedUp) {
        state->component = co_await platform::loadCameraComponent(BuildSettings::CAMERA_TEST_IMAGE());
        state->componentLookedUp = true;
        if (!state->component)
            qCDebug(lcFaceCamera).noquote() << u"no camera component: "_s + platform::ModuleLoader::lastError();
    }
    co_return state->component;
}

void unsubscribe(State& state)
{
    QObject::disconnect(state.errorSubscription);
    QObject::disconnect(state.closingSubscription);
}

// Follows the events of camera `id`, replacing the subscriptions of an earlier camera.
void subscribe(State& state, int id)
{
    unsubscribe(state);
    FacePageCamera* owner = state.owner;
    if (!owner || !state.component)
        return;
    state.errorSubscription = QObject::connect(
        state.component, &Camera::cameraError, owner, [owner, id](int cameraId, const QString& description) {
            if (cameraId == id)
                owner->onCameraError(description);
        });
    state.closingSubscription
        = QObject::connect(state.component, &Camera::cameraClosing, owner, [owner, id](int cameraId) {
              if (cameraId == id)
                  owner->onCameraClosing();
          });
}

void markNoneOpen(State& state)
{
    state.cameraId = -1;
    state.initialized = false;
    state.previewSize.reset();
}

// Closes camera `id` where nothing more can be done about a failure than noting it.
QCoro::Task<> closeQuietly(std::shared_ptr<State> state, int id)
{
    const std::optional<CameraFailure> failure = co_await state->component->dispose(id);
    if (failure)
        qCDebug(lcFaceCamera).noquote() << u"Failed to dispose camera: "_s + failure->code + u": "_s
                + failure->description;
}

// The operations below run in their caller's place in the queue.

QCoro::Task<> initializeHeld(std::shared_ptr<State> state)
{
    if (state->cameraId >= 0) {
        qCDebug(lcFaceCamera) << "Camera is already initialized.";
        co_return;
    }
    // No camera is opened for a page that has gone.
    if (state->cameras.isEmpty() || !state->shown() || !state->component)
        co_return;
    const int index = state->chosenIndex % int(state->cameras.size());
    const CameraDescription camera = state->cameras.at(index);
    const ResolutionPreset preset = state->preset;
    const platform::CameraResult<int> created = co_await state->component->createCamera(camera, preset, false);
    if (!created.ok()) {
        qCDebug(lcFaceCamera).noquote() << u"camera not created: "_s + created.failure.description;
        if (state->shown()) {
            markNoneOpen(*state);
            state->chosenIndex = 0;
            state->redraw();
        }
        co_return;
    }
    const int id = *created.value;
    if (!state->shown()) {
        co_await closeQuietly(state, id);
        co_return;
    }
    subscribe(*state, id);
    const platform::CameraResult<QSize> started = co_await state->component->initializeCamera(id);
    if (!started.ok()) {
        qCDebug(lcFaceCamera).noquote() << u"camera not started: "_s + started.failure.description;
        unsubscribe(*state);
        co_await closeQuietly(state, id);
        if (state->shown()) {
            markNoneOpen(*state);
            state->chosenIndex = 0;
            state->redraw();
        }
        co_return;
    }
    if (!state->shown()) {
        // Opened after its page had gone: it must not stay on.
        unsubscribe(*state);
        co_await closeQuietly(state, id);
        co_return;
    }
    state->cameraId = id;
    state->chosenIndex = index;
    state->initialized = true;
    state->previewSize = *started.value;
    state->openPreset = preset;
    state->redraw();
}

QCoro::Task<> fetchHeld(std::shared_ptr<State> state)
{
    QList<CameraDescription> cameras;
    int index = 0;
    Camera* camera = co_await component(state);
    if (camera) {
        const platform::CameraResult<QList<CameraDescription>> listed = co_await camera->availableCameras();
        if (!listed.ok())
            qCDebug(lcFaceCamera).noquote() << u"cameras not listed: "_s + listed.failure.description;
        else if (!listed.value->isEmpty()) {
            cameras = *listed.value;
            index = state->chosenIndex % int(cameras.size());
        }
    }
    if (!state->shown())
        co_return;
    state->cameras = cameras;
    state->chosenIndex = index;
    state->listed = true;
    state->redraw();
    if (!cameras.isEmpty())
        co_await initializeHeld(state);
}

QCoro::Task<> disposeHeld(std::shared_ptr<State> state)
{
    if (state->cameraId < 0 || !state->component)
        co_return;
    const std::optional<CameraFailure> failure = co_await state->component->dispose(state->cameraId);
    if (failure) {
        qCDebug(lcFaceCamera).noquote() << u"camera not closed: "_s + failure->description;
        co_return;
    }
    markNoneOpen(*state);
    state->redraw();
}

QCoro::Task<> switchHeld(std::shared_ptr<State> state)
{
    if (!state->cameras.isEmpty())
        state->chosenIndex = state->chosenIndex + 1 >= int(state->cameras.size()) ? 0 : state->chosenIndex + 1;
    if (state->cameraId < 0) {
        co_await fetchHeld(state);
        co_return;
    }
    co_await disposeHeld(state);
    co_await fetchHeld(state);
    if (!state->cameras.isEmpty())
        co_await initializeHeld(state);
}

QCoro::Task<> reopenHeld(std::shared_ptr<State> state)
{
    // Opened again only when it runs at another preset than the one now chosen: a camera that
    // was opening when the choice came may have taken it already.
    if (state->cameraId >= 0 && state->openPreset != state->preset) {
        co_await disposeHeld(state);
        co_await initializeHeld(state);
    }
}

QCoro::Task<platform::CameraResult<QByteArray>> pictureInQueue(std::shared_ptr<State> state)
{
    const QueuePlace place(*state);
    co_await place.before();
    if (state->cameraId < 0 || !state->component || !state->shown())
        co_return platform::CameraResult<QByteArray>::fail(u"noCamera"_s, u"No camera is open."_s);
    platform::CameraResult<QByteArray> picture = co_await state->component->takePicture(state->cameraId);
    co_return picture;
}

QCoro::Task<> nothingToDo()
{
    co_return;
}

// An operation as started from outside: it waits for those started before it.
using HeldOperation = QCoro::Task<> (*)(std::shared_ptr<State>);
QCoro::Task<> inQueue(std::shared_ptr<State> state, HeldOperation operation)
{
    const QueuePlace place(*state);
    co_await place.before();
    co_await operation(state);
}

}

FacePageCamera::FacePageCamera(QWidget* page)
    : QObject(page)
    , m_state(std::make_shared<State>())
{
    m_state->page = page;
    m_state->owner = this;
}

FacePageCamera::~FacePageCamera()
{
    m_state->closed = true;
    unsubscribe(*m_state);
    inQueue(m_state, &disposeHeld);
}

const QList<platform::CameraDescription>& FacePageCamera::cameras() const
{
    return m_state->cameras;
}

bool FacePageCamera::hasListed() const
{
    return m_state->listed;
}

int FacePageCamera::chosenIndex() const
{
    return m_state->chosenIndex;
}

int FacePageCamera::cameraId() const
{
    return m_state->cameraId;
}

bool FacePageCamera::isInitialized() const
{
    return m_state->initialized;
}

std::optional<QSize> FacePageCamera::previewSize() const
{
    return m_state->previewSize;
}

platform::ResolutionPreset FacePageCamera::resolutionPreset() const
{
    return m_state->preset;
}

bool FacePageCamera::isBusy() const
{
    return !m_state->lastEnded.isDone();
}

QCoro::Task<> FacePageCamera::fetchCameras()
{
    return inQueue(m_state, &fetchHeld);
}

QCoro::Task<> FacePageCamera::initializeCamera()
{
    return inQueue(m_state, &initializeHeld);
}

QCoro::Task<> FacePageCamera::switchCamera()
{
    return inQueue(m_state, &switchHeld);
}

QCoro::Task<> FacePageCamera::onResolutionChange(std::optional<platform::ResolutionPreset> preset)
{
    if (!preset)
        return nothingToDo();
    m_state->preset = *preset;
    m_state->redraw();
    return inQueue(m_state, &reopenHeld);
}

void FacePageCamera::onCameraError(const QString& description)
{
    if (!m_state->shown())
        return;
    platform::SnackBarOptions options;
    options.message = u"Error: "_s + description;
    platform::SnackBar::show(m_state->page, options);
    inQueue(m_state, &disposeHeld);
    inQueue(m_state, &fetchHeld);
}

void FacePageCamera::onCameraClosing()
{
    if (m_state->shown())
        showInSnackBar(closingText, closingSnackBarMs);
}

void FacePageCamera::showInSnackBar(const QString& message, int durationMs)
{
    if (!m_state->shown())
        return;
    platform::SnackBarOptions options;
    options.message = message;
    options.durationMs = durationMs;
    platform::SnackBar::show(m_state->page, options);
}

QCoro::Task<> FacePageCamera::disposeCurrentCamera()
{
    return inQueue(m_state, &disposeHeld);
}

QCoro::Task<platform::CameraResult<QByteArray>> FacePageCamera::takePicture()
{
    return pictureInQueue(m_state);
}

QWidget* FacePageCamera::buildPreview(double cornerRadius, QWidget* parent)
{
    if (m_state->cameraId < 0 || !m_state->component)
        return nullptr;
    return m_state->component->buildPreview(m_state->cameraId, cornerRadius, parent);
}

std::optional<QByteArray> FacePageCamera::cropImageToSquareInMemory(const QByteArray& imageBytes, QString* error)
{
    const QImage image = QImage::fromData(imageBytes);
    if (image.isNull()) {
        if (error)
            *error = decodeFailureText;
        return std::nullopt;
    }
    const int side = qMin(image.width(), image.height());
    const int left = (image.width() - side) / 2;
    const int top = (image.height() - side) / 2;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.copy(left, top, side, side).save(&buffer, "JPEG", 85)) {
        if (error)
            *error = decodeFailureText;
        return std::nullopt;
    }
    return jpeg;
}
