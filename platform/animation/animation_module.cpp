/*
 * Parses Lottie JSON with rlottie and wraps the result, so that a caller can draw single frames
 * into images it provides.
 */
#include "platform/animation/animation_module.h"

#include <rlottie.h>

#include <string>

namespace platform {

namespace {
class LottieAnimation final : public VectorAnimation {
public:
    explicit LottieAnimation(std::unique_ptr<rlottie::Animation> animation)
        : m_animation(std::move(animation))
    {
        size_t width = 0;
        size_t height = 0;
        // Read once here and kept as whole pixels, a fraction being cut off by rlottie's integer
        // sizes.
        m_animation->size(width, height);
        m_size = QSize(int(width), int(height));
    }
    int frameCount() const override { return int(m_animation->totalFrame()); }
    qreal frameRate() const override { return m_animation->frameRate(); }
    QSize size() const override { return m_size; }
    // The image is the drawing target and sets the drawn size, so it must already have its pixels
    // allocated. bits() detaches a shared image first, so other copies keep their content.
    void render(int frame, QImage& image) override
    {
        // rlottie draws premultiplied 32-bit pixels in the byte order of
        // QImage::Format_ARGB32_Premultiplied.
        rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(image.width()),
            size_t(image.height()), size_t(image.bytesPerLine()));
        m_animation->renderSync(size_t(frame), surface);
    }

private:
    std::unique_ptr<rlottie::Animation> m_animation;
    QSize m_size;
};
}

std::unique_ptr<VectorAnimation> AnimationModule::load(
    const QByteArray& json, const QString& key, const QString& resourceFolder)
{
    // The model is not cached, so a replaced file is picked up on the next load.
    auto animation = rlottie::Animation::loadFromData(
        std::string(json.constData(), size_t(json.size())), key.toStdString(), resourceFolder.toStdString(), false);
    // rlottie gives no animation for data it cannot parse; the caller gets null.
    if (!animation)
        return nullptr;
    return std::make_unique<LottieAnimation>(std::move(animation));
}

}
