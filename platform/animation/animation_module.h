/*
 * Declares the Qt plugin that makes drawable animations from Lottie JSON; load() gives null for
 * data rlottie cannot read, so callers must check.
 */
#pragma once

#include <QObject>

#include "platform/modules/vector_animation.h"

namespace platform {

// Vector animations read and drawn by rlottie.
class AnimationModule final : public QObject, public VectorAnimationFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraVectorAnimationFactory_iid)
    Q_INTERFACES(platform::VectorAnimationFactory)
public:
    std::unique_ptr<VectorAnimation> load(
        const QByteArray& json, const QString& key, const QString& resourceFolder) override;
};

}
