#include "presentation/screens/face_register_verification/face_verification_page.h"

#include "app/providers/app_provider.h"
#include "app/providers/face_verification_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

FaceVerificationPage::FaceVerificationPage(QWidget* parent)
    : FacePage(u"faceVerificationPage"_s, parent)
{
    // Looked up without listening: it is created on the first visit and outlives the page.
    AppProvider::registry().of<FaceVerificationProvider>();
}
