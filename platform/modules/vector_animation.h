#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtPlugin>

#include <memory>

namespace platform {

// One vector animation (a Lottie JSON file) read by the animation module.
class VectorAnimation {
public:
    virtual ~VectorAnimation() = default;
    virtual int frameCount() const = 0;
    // Frames per second of the file.
    virtual qreal frameRate() const = 0;
    // Its viewport in the file.
    virtual QSize size() const = 0;
    // Draws `frame` over `image` (premultiplied 32-bit pixels), scaled to the image's size.
    virtual void render(int frame, QImage& image) = 0;
};

// What the animation module (rlottie) provides.
class VectorAnimationFactory {
public:
    virtual ~VectorAnimationFactory() = default;
    // The animation in `json`; `key` names it in the library's cache, pictures it refers to are read
    // below `resourceFolder`. None when the data is not an animation.
    virtual std::unique_ptr<VectorAnimation> load(
        const QByteArray& json, const QString& key, const QString& resourceFolder)
        = 0;
};

}

#define VelmoraVectorAnimationFactory_iid "org.velmora.platform.VectorAnimationFactory/1.0"
Q_DECLARE_INTERFACE(platform::VectorAnimationFactory, VelmoraVectorAnimationFactory_iid)
