/*
 * Maps route names to functions that build screens. One table serves both lookups and the list of
 * names, so the two cannot disagree. A lookup wraps the matching builder in a page route without
 * creating the screen itself. A new screen needs its header included here, a name in AppRoutes and
 * an entry in the table.
 */
#include "app/routes/app_router.h"

#include <QUrl>

#include <functional>
#include <vector>

#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "presentation/screens/career/career.h"
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"
#include "presentation/screens/dashboard/pages/answer_review/answer_review_list_page.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_page.h"
#include "presentation/screens/dashboard/pages/courses/courses_page.h"
#include "presentation/screens/dashboard/pages/evaluation/evaluation_form_page.h"
#include "presentation/screens/dashboard/pages/events/events_page.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_page.h"
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"
#include "presentation/screens/dashboard/pages/fees/fee_page.h"
#include "presentation/screens/dashboard/pages/notitification/notification_page.h"
#include "presentation/screens/dashboard/pages/profile/profile_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_page.h"
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/dashboard/pages/requests/request_form_pages.h"
#include "presentation/screens/dashboard/pages/requests/view_request_page.h"
#include "presentation/screens/face_register_verification/face_registration_page.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "presentation/screens/face_register_verification/instruction_screen.h"
#include "presentation/screens/splash/splash_screen.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the table: a name and the function that makes its screen. Every call of the function
// creates a new widget and returns it as a raw pointer without setting a parent, so ownership
// passes to whoever calls it.
struct RouteEntry {
    QString name;
    std::function<QWidget*()> build;
};

// Works for screens that derive from QWidget and can be constructed without arguments. A screen
// that needs arguments gets a handwritten entry with its own lambda, as the privilege club page
// does.
template <typename Screen> RouteEntry route(const QString& name)
{
    return { name, [] { return new Screen(); } };
}

const std::vector<RouteEntry>& table()
{
    // Built once, on the first call, and kept until the program ends, so references to its entries
    // stay valid. Filling it creates no widgets; the privilege club address, too, is read only
    // when that page is built.
    static const std::vector<RouteEntry> entries {
        route<OnBoardingScreen>(AppRoutes::onBoard),
        route<SplashScreen>(AppRoutes::splash),
        route<LoginPage>(AppRoutes::login),
        route<InstructionScreen>(AppRoutes::instruction),
        route<FaceRegistrationPage>(AppRoutes::faceRegistration),
        route<FaceVerificationPage>(AppRoutes::faceVerification),
        route<ForgotPasswordPage>(AppRoutes::forgotPassword),
        route<HarassmentPolicyPage>(AppRoutes::harassmentPolicy),
        route<CodeOfConductPage>(AppRoutes::codeOfConduct),
        route<TimetablePage>(AppRoutes::timetable),
        route<DashboardPage>(AppRoutes::dashboard),
        route<NotificationPage>(AppRoutes::notification),
        route<FeePage>(AppRoutes::feeRoute),
        route<ProfilePage>(AppRoutes::profileRoute),
        route<SettingsPage>(AppRoutes::settingsPage),
        route<BatchChangePage>(AppRoutes::batchChangePage),
        route<CoursesPage>(AppRoutes::coursesPage),
        route<AttendancePage>(AppRoutes::attendancePage),
        route<EventsPage>(AppRoutes::eventsPage),
        route<ViewRequestPage>(AppRoutes::viewRequestPage),
        route<CampusChangePage>(AppRoutes::campusChangePage),
        route<LeaveRequestPage>(AppRoutes::leaveRequestPage),
        route<MeetingCounselingPage>(AppRoutes::meetingRequestPage),
        route<NewCardRequestPage>(AppRoutes::newCardRequestRoute),
        route<InquiryFormPage>(AppRoutes::inquiryFormRoute),
        route<ExamReportPage>(AppRoutes::examReport),
        route<AnswerReviewListPage>(AppRoutes::answerReview),
        { AppRoutes::privilegeClubPage,
            [] { return new FullScreenWebViewPage(QUrl(BuildSettings::PRIVILEGE_CLUB_URL()), u"Privilege Club"_s); } },
        route<EvaluationFormPage>(AppRoutes::teacherEvaluationRoute),
        route<Career>(AppRoutes::career),
    };
    return entries;
}

}

std::unique_ptr<platform::Route> AppRouter::generateRoute(const platform::RouteSettings& settings)
{
    // The first match wins, so a second entry with the same name could never be reached. "/login"
    // finds LoginPage, while "/Login" or "/login/" matches nothing.
    for (const RouteEntry& entry : table()) {
        if (entry.name == settings.name)
            return std::make_unique<platform::Route>(entry.build, platform::Route::Kind::Page);
    }
    // An unknown name is an ordinary result, not an error raised here; the caller must check for
    // the null pointer before using the route.
    return nullptr;
}

QStringList AppRouter::routeNames()
{
    // Collected from the table at each call, so a new entry appears here without further work.
    QStringList names;
    for (const RouteEntry& entry : table())
        names << entry.name;
    return names;
}
