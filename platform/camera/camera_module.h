/*
 * Declares the Qt plugin that serves as camera factory; each call makes a separate object.
 */
#pragma once

#include <QObject>

#include "platform/modules/camera.h"

namespace platform {

class CameraModule final : public QObject, public CameraFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraCameraFactory_iid)
    Q_INTERFACES(platform::CameraFactory)
public:
    Camera* createCamera(QObject* parent) override;
};

}
