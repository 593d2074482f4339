/*
 * Hosts the verification flow in a navigator of its own that fills the widget. Pages are named by
 * route: the constructor pushes the first one, and pages inside the flow push further names onto
 * the same navigator. A single generator turns each name into a route holding a function that
 * creates the page.
 */
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"

#include <QVBoxLayout>

#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "presentation/screens/dashboard/pages/vle/device_status_handler_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser.h"
#include "presentation/screens/face_register_verification/face_registration_page.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"

using namespace Qt::StringLiterals;

VerificationFlowPage::VerificationFlowPage(QWidget* parent)
    : VerificationFlowPage(VerificationFlowRoutes::deviceCheck, parent)
{ }

VerificationFlowPage::VerificationFlowPage(const QString& initialRoute, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"verificationFlowPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new platform::Navigator(this);
    m_navigator->setObjectName(u"verificationFlowNavigator"_s);
    // Set before the first push, because a pushed name becomes a page through this generator.
    m_navigator->setRouteGenerator(&VerificationFlowPage::generateRoute);
    layout->addWidget(m_navigator);
    m_navigator->pushNamed(initialRoute);
}

std::unique_ptr<platform::Route> VerificationFlowPage::generateRoute(const platform::RouteSettings& settings)
{
    // Each builder makes its page only when it is called, so choosing a route constructs no
    // widget. The device check is the fallback: its own name and any unknown one end there, so the
    // generator never returns null.
    platform::Route::Builder build;
    if (settings.name == VerificationFlowRoutes::faceRegistration)
        build = [] { return new FaceRegistrationPage; };
    else if (settings.name == VerificationFlowRoutes::faceVerification)
        build = [] { return new FaceVerificationPage; };
    else if (settings.name == VerificationFlowRoutes::vleBrowser)
        build = [] { return new Browser; };
    else
        build = [] { return new DeviceStatusHandlerPage; };
    return std::make_unique<platform::Route>(std::move(build), platform::Route::Kind::Page, settings);
}
