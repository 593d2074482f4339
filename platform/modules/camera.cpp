#include "platform/modules/camera.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

#include "platform/modules/camera_preview.h"
#include "platform/modules/module_loader.h"

Q_LOGGING_CATEGORY(lcCamera, "velmora.platform.camera")

namespace platform {

namespace {
qint64 area(const QSize& size)
{
    // Widened to 64 bits before multiplying, so a large width times height cannot overflow int.
    return qint64(size.width()) * size.height();
}
}

QList<ResolutionPreset> resolutionPresets()
{
    return { ResolutionPreset::low, ResolutionPreset::medium, ResolutionPreset::high, ResolutionPreset::veryHigh,
        ResolutionPreset::ultraHigh, ResolutionPreset::max };
}

QString qualifiedName(ResolutionPreset preset)
{
    switch (preset) {
    case ResolutionPreset::low:
        return QStringLiteral("ResolutionPreset.low");
    case ResolutionPreset::medium:
        return QStringLiteral("ResolutionPreset.medium");
    case ResolutionPreset::high:
        return QStringLiteral("ResolutionPreset.high");
    case ResolutionPreset::veryHigh:
        return QStringLiteral("ResolutionPreset.veryHigh");
    case ResolutionPreset::ultraHigh:
        return QStringLiteral("ResolutionPreset.ultraHigh");
    case ResolutionPreset::max:
        return QStringLiteral("ResolutionPreset.max");
    }
    return {};
}

QSize presetResolution(ResolutionPreset preset)
{
    switch (preset) {
    case ResolutionPreset::low:
        return { 320, 240 };
    case ResolutionPreset::medium:
        return { 720, 480 };
    case ResolutionPreset::high:
        return { 1280, 720 };
    case ResolutionPreset::veryHigh:
        return { 1920, 1080 };
    case ResolutionPreset::ultraHigh:
        return { 3840, 2160 };
    // Falls through to a default QSize, which is -1 by -1 and so invalid; chooseResolution takes
    // that to mean no limit.
    case ResolutionPreset::max:
        break;
    }
    return {};
}

QSize chooseResolution(ResolutionPreset preset, const QList<QSize>& sizes)
{
    if (sizes.isEmpty())
        return {};
    const auto byArea = [](const QSize& a, const QSize& b) { return area(a) < area(b); };
    const QSize target = presetResolution(preset);
    if (!target.isValid())
        return *std::max_element(sizes.cbegin(), sizes.cend(), byArea);
    // For high (1280x720) with 640x480, 1280x720 and 1280x960 on offer, the last is out on its
    // height alone and 1280x720 wins by area. For low, none fits 320x240, so best stays empty and
    // 640x480 is returned.
    std::optional<QSize> best;
    for (const QSize& size : sizes) {
        if (size.width() <= target.width() && size.height() <= target.height() && (!best || area(size) > area(*best)))
            best = size;
    }
    return best ? *best : *std::min_element(sizes.cbegin(), sizes.cend(), byArea);
}

QWidget* Camera::buildPreview(int cameraId, double cornerRadius, QWidget* parent)
{
    return new CameraPreview(this, cameraId, cornerRadius, parent);
}

namespace {

// The test double serving `testImage`, where one is named and the stand-in's module is there.
Camera* standIn(const QString& testImage)
{
    if (testImage.isEmpty())
        return nullptr;
    CameraStandInFactory* factory = ModuleLoader::cameraStandInFactory();
    if (!factory) {
        qCWarning(lcCamera) << "the camera test picture is not used: this program has no camera stand-in";
        return nullptr;
    }
    if (Camera* stand = factory->serve(testImage))
        return stand;
    qCWarning(lcCamera) << "the camera test picture is not used: the computer's cameras are";
    return nullptr;
}

// The module's cameras, made once.
Camera* computersCameras(CameraFactory* factory)
{
    // Only a successful creation is kept: after a null factory or a null camera the next call
    // tries again. Once set, the factory argument no longer matters.
    static Camera* cameras = nullptr;
    if (!cameras && factory)
        cameras = factory->createCamera(QCoreApplication::instance());
    return cameras;
}

}

Camera* cameraComponent(const QString& testImage)
{
    if (Camera* stand = standIn(testImage))
        return stand;
    return computersCameras(ModuleLoader::cameraFactory());
}

QCoro::Task<Camera*> loadCameraComponent(QString testImage)
{
    if (Camera* stand = standIn(testImage))
        co_return stand;
    CameraFactory* factory = co_await ModuleLoader::loadCameraFactory();
    co_return computersCameras(factory);
}

}
