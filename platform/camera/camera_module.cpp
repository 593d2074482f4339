/*
 * Makes a new QtCamera, owned by the given parent.
 */
#include "platform/camera/camera_module.h"

#include "platform/camera/qt_camera.h"

namespace platform {

Camera* CameraModule::createCamera(QObject* parent)
{
    return new QtCamera(parent);
}

}
