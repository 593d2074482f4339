#pragma once

#include <QObject>

#include "platform/modules/camera.h"

namespace platform {

// The camera test double as a module, which the camera lookup loads by name from the module folder.
class CameraStandInModule final : public QObject, public CameraStandInFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraCameraStandInFactory_iid)
    Q_INTERFACES(platform::CameraStandInFactory)
public:
    Camera* serve(const QString& picture) override;
};

}
