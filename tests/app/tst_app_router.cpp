/*
 * Checks that the app's router turns a route name into the right screen, and into no route at all
 * for a name outside its table. Each test asks AppRouter::generateRoute for a route, pushes it on
 * a navigator of its own, and looks at the class of the widget the navigator then shows.
 * Animations are switched off for the whole run before the first push.
 */
#include <QTest>
#include <QWidget>

#include "build_settings.h"
#include "platform/ui/navigator.h"
#include "app/routes/app_router.h"
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"
#include "presentation/screens/splash/splash_screen.h"

namespace {
// The screen a route shows, as the navigator builds it.
QWidget* shownScreen(platform::Navigator& navigator, std::unique_ptr<platform::Route> route)
{
    // Ownership of the route moves to the navigator here, so a caller that wants to check the
    // route itself has to do it before this call.
    navigator.push(std::move(route));
    return navigator.currentRoute()->widget();
}
}

class TstAppRouter final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { platform::Navigator::setAnimationsEnabled(false); }
    void namesToScreens_data();
    void namesToScreens();
    void everyNameOfTheTableBuildsItsOwnScreen();
    void privilegeClubIsAFullScreenWebPage();
};

void TstAppRouter::namesToScreens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<QString>("screen"); // empty: no route
    const QVariant none;
    QTest::newRow("/login") << u"/login"_qs << none << u"LoginPage"_qs;
    // Names match exactly: another case, a trailing slash or a missing leading slash each give no
    // route.
    QTest::newRow("/Login") << u"/Login"_qs << none << QString();
    QTest::newRow("/login/") << u"/login/"_qs << none << QString();
    QTest::newRow("login") << u"login"_qs << none << QString();
    QTest::newRow("/dashboard") << u"/dashboard"_qs << none << u"DashboardPage"_qs;
    QTest::newRow("/Dashboard") << u"/Dashboard"_qs << none << QString();
    QTest::newRow("/splash") << u"/splash"_qs << none << u"SplashScreen"_qs;
    QTest::newRow("/onBoard") << u"/onBoard"_qs << none << u"OnBoardingScreen"_qs;
    QTest::newRow("vle-browser") << u"vle-browser"_qs << none << QString();
    QTest::newRow("/career") << u"/career"_qs << none << u"Career"_qs;
    QTest::newRow("/privilegeClubPage") << u"/privilegeClubPage"_qs << none << u"FullScreenWebViewPage"_qs;
    QTest::newRow("/meetingRequestPage") << u"/meetingRequestPage"_qs << none << u"MeetingCounselingPage"_qs;
    QTest::newRow("/answerReview") << u"/answerReview"_qs << none << u"AnswerReviewListPage"_qs;
    QTest::newRow("/teacherEvaluationRoute") << u"/teacherEvaluationRoute"_qs << none << u"EvaluationFormPage"_qs;
    QTest::newRow("/campusChangePage") << u"/campusChangePage"_qs << none << u"CampusChangePage"_qs;
    // Arguments do not change which screen is built: this row expects the same class as the row
    // above.
    QTest::newRow("/campusChangePage with arguments")
        << u"/campusChangePage"_qs << QVariant(QVariantMap { { u"form_id"_qs, 1 }, { u"form_name"_qs, u"Campus"_qs } })
        << u"CampusChangePage"_qs;
    QTest::newRow("empty name") << QString() << none << QString();
}

void TstAppRouter::namesToScreens()
{
    QFETCH(QString, name);
    QFETCH(QVariant, arguments);
    QFETCH(QString, screen);
    std::unique_ptr<platform::Route> route = AppRouter::generateRoute({ name, arguments });
    if (screen.isEmpty()) {
        // Ends the row here, because the checks below dereference the route.
        QVERIFY(!route);
        return;
    }
    QVERIFY(route);
    QCOMPARE(route->kind(), platform::Route::Kind::Page);
    // Screens never see the push's name or arguments: they read providers instead.
    QVERIFY(route->settings().name.isEmpty());
    QVERIFY(route->settings().arguments.isNull());
    platform::Navigator navigator;
    QWidget* built = shownScreen(navigator, std::move(route));
    // The class name comes from the meta-object, so a screen class without Q_OBJECT would report
    // its base class and fail here.
    QCOMPARE(QString::fromLatin1(built->metaObject()->className()), screen);
}

void TstAppRouter::everyNameOfTheTableBuildsItsOwnScreen()
{
    const QStringList names = AppRouter::routeNames();
    // A route added to or taken from the table has to change this count and the one at the end;
    // first and last also pin the table's order at its two ends.
    QCOMPARE(names.size(), 30);
    QCOMPARE(names.first(), u"/onBoard"_qs);
    QCOMPARE(names.last(), u"/career"_qs);
    QSet<QString> classes;
    platform::Navigator navigator;
    for (const QString& name : names) {
        std::unique_ptr<platform::Route> route = AppRouter::generateRoute({ name, {} });
        QVERIFY2(route, qPrintable(name));
        classes.insert(QString::fromLatin1(shownScreen(navigator, std::move(route))->metaObject()->className()));
    }
    // The set drops repeats, so two names building the same class would leave 29 and fail.
    QCOMPARE(classes.size(), 30);
}

void TstAppRouter::privilegeClubIsAFullScreenWebPage()
{
    platform::Navigator navigator;
    // The cast gives null for a screen of another class, which the next check catches before the
    // page is used.
    auto* page = qobject_cast<FullScreenWebViewPage*>(
        shownScreen(navigator, AppRouter::generateRoute({ u"/privilegeClubPage"_qs, {} })));
    QVERIFY(page);
    QCOMPARE(page->title(), u"Privilege Club"_qs);
    QCOMPARE(page->url(), QUrl(BuildSettings::PRIVILEGE_CLUB_URL()));
    QVERIFY(page->url().path().endsWith(u"/privilege-club/"));
}

QTEST_MAIN(TstAppRouter)
#include "tst_app_router.moc"
