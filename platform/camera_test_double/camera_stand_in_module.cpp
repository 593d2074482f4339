/*
 * Forwards the factory call to the process-wide test double, null result included.
 */
#include "platform/camera_test_double/camera_stand_in_module.h"

#include "platform/camera_test_double/camera_test_double.h"

namespace platform {

Camera* CameraStandInModule::serve(const QString& picture)
{
    return CameraTestDouble::serve(picture);
}

}
