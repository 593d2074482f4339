#include "presentation/screens/face_register_verification/face_registration_page.h"

#include "app/providers/app_provider.h"
#include "app/providers/face_registration_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

FaceRegistrationPage::FaceRegistrationPage(QWidget* parent)
    : FacePage(u"faceRegistrationPage"_s, parent)
{
    // Looked up without listening: it is created on the first visit and outlives the page.
    AppProvider::registry().of<FaceRegistrationProvider>();
}
