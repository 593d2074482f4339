#include "app/routes/app_router.h"

#include <QUrl>

#include <functional>
#include <vector>

#include "build_settings.h"
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/placeholder_screens.h"
#include "presentation/screens/splash/splash_screen.h"

using namespace Qt::StringLiterals;

namespace {

struct RouteEntry {
    QString name;
    std::function<QWidget*()> build;
};

template <typename Screen> RouteEntry route(const QString& name)
{
    return { name, [] { return new Screen(); } };
}

const std::vector<RouteEntry>& table()
{
    static const std::vector<RouteEntry> entries {
        route<OnBoardingScreen>(u"/onBoard"_s),
        route<SplashScreen>(u"/splash"_s),
        route<LoginPage>(u"/login"_s),
        route<InstructionScreen>(u"/instruction"_s),
        route<FaceRegistrationPage>(u"/faceRegistration"_s),
        route<FaceVerificationPage>(u"/faceVerification"_s),
        route<ForgotPasswordPage>(u"/forgotPassword"_s),
        route<HarassmentPolicyPage>(u"/harassmentPolicy"_s),
        route<CodeOfConductPage>(u"/codeOfConduct"_s),
        route<TimetablePage>(u"/timetable"_s),
        route<DashboardPage>(u"/dashboard"_s),
        route<NotificationPage>(u"/notification"_s),
        route<FeePage>(u"/feeRoute"_s),
        route<ProfilePage>(u"/profileRoute"_s),
        route<SettingsPage>(u"/settingsPage"_s),
        route<BatchChangePage>(u"/batchChangePage"_s),
        route<CoursesPage>(u"/coursesPage"_s),
        route<AttendancePage>(u"/attendancePage"_s),
        route<EventsPage>(u"/eventsPage"_s),
        route<ViewRequestPage>(u"/viewRequestPage"_s),
        route<CampusChangePage>(u"/campusChangePage"_s),
        route<LeaveRequestPage>(u"/leaveRequestPage"_s),
        route<MeetingCounselingPage>(u"/meetingRequestPage"_s),
        route<NewCardRequestPage>(u"/newCardRequestRoute"_s),
        route<InquiryFormPage>(u"/inquiryFormRoute"_s),
        route<ExamReportPage>(u"/examReport"_s),
        route<AnswerReviewListPage>(u"/answerReview"_s),
        { u"/privilegeClubPage"_s,
            [] { return new FullScreenWebViewPage(QUrl(BuildSettings::PRIVILEGE_CLUB_URL()), u"Privilege Club"_s); } },
        route<EvaluationFormPage>(u"/teacherEvaluationRoute"_s),
        route<Career>(u"/career"_s),
    };
    return entries;
}

}

std::unique_ptr<platform::Route> AppRouter::generateRoute(const platform::RouteSettings& settings)
{
    for (const RouteEntry& entry : table()) {
        if (entry.name == settings.name)
            return std::make_unique<platform::Route>(entry.build, platform::Route::Kind::Page);
    }
    return nullptr;
}

QStringList AppRouter::routeNames()
{
    QStringList names;
    for (const RouteEntry& entry : table())
        names << entry.name;
    return names;
}
