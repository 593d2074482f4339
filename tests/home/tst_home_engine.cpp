#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>

#include "../support/demo_sign_in.h"
#include "../widgets_shell/screenshot.h"
#include "app/providers/home_provider.h"
#include "demo_backend.h"
#include "home_support.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "presentation/screens/dashboard/pages/home/updateform_widget.h"
#include "presentation/screens/dashboard/pages/new_students/orientation_image_web_view.h"
#include "presentation/screens/dashboard/pages/new_students/scoreboard_web_view.h"

using namespace Qt::StringLiterals;

namespace {

const char* kChildSwitch = "--home-of";

bool engineMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

int fail(const char* why)
{
    std::fprintf(stderr, "home of the demo student: %s\n", why);
    return 1;
}

// A card's page has drawn once its title is the page's and the screen shows more than a plain fill
// where the card is.
bool cardDrawn(const PortalCardWebView* card, const QString& title)
{
    return card && card->view() && card->view()->title() == title && colourCount(screen::widgetImage(*card)) > 8;
}

// In a process of its own: the demo backend (without popups and welcome video when `plain`), the
// student of `email` signed in, the dashboard on its Home tab until the page has made its start; then
// what the process has mapped.
int homeOf(const char* email, bool plain)
{
    AppFonts::load(AppAssets::root());
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    DemoBackend backend(QStringLiteral(VELMORA_DEMO_DATA));
    if (plain)
        backend.startWithoutPopups();
    if (backend.stub().listenLocal() == 0)
        return fail("no port for the demo backend");
    const QString origin = backend.stub().origin();
    qputenv("VELMORA_BASE_URL", backend.stub().apiBase().toUtf8());
    qputenv("VELMORA_PORTAL_URL", origin.toUtf8());
    qputenv("VELMORA_VIDEO_UPLOAD_URL", (origin + u"/demo/pages/video_upload.html"_s).toUtf8());
    qputenv("VELMORA_STUDENT_DETAILS_URL", (origin + u"/velmora/pages/orientation/update_std_details.php"_s).toUtf8());
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setBool(PreferenceKeys::isTutorialShown, true);
    shell::ShellFixture::freshProviders();
    if (signInAtDemoBackend(email).value(u"token"_s).toString().isEmpty())
        return fail("not signed in");
    prefs.setBool(PreferenceKeys::isLoggedIn, true);

    shell::ShellFixture frame;
    HomePage* page = home::homePageOf(frame.openDashboard(QSize(1280, 720)));
    if (!page)
        return fail("no home page");
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    const bool started = QTest::qWaitFor(
        [&] {
            return backend.stub().requestsTo(u"userdata"_s).size() >= 1
                && backend.stub().requestsTo(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s).size() >= 1
                && !dashboard.isLoading() && dashboard.dashboardModel().has_value()
                && !AppProvider::registry().of<HomeProvider>().isLoading();
        },
        60000);
    if (!started)
        return fail("the home page did not make its start");
    // The device lookup's answer taken in too: one more of the same comes after it.
    QCoro::waitFor(AppProvider::registry().of<HomeProvider>().checkDeviceDetails());
    QCoreApplication::processEvents();

    const QStringList titles = home::cardTitles(page);
    std::fprintf(stdout, "cards: %s\n", qPrintable(titles.join(u", "_s)));
    const bool orientation = titles.contains(u"ScoreCard"_s);
    if (orientation) {
        const auto* scores = page->findChild<ScoreboardWebView*>();
        const auto* upload = page->findChild<OrientationImageWebView*>();
        // The details form the new student has yet to send stands over the whole page first.
        const auto* form = page->window()->findChild<UpdateformWidget*>();
        if (!form
            || !QTest::qWaitFor([&] { return form->webViewController()->title() == u"Student details"_s; }, 30000))
            return fail("no details form");
        auto* formView = form->webViewController();
        if (!QTest::qWaitFor([&] { return colourCount(screen::widgetImage(*formView)) > 8; }, 10000))
            return fail("the details form did not draw");
        if (!screen::saveScreenshot(*form, u"home_engine_new_student_form"_s))
            return fail("the details form is covered");
        // Sent: the page says so, the form closes, and the next record no longer asks for it.
        QPointer<const UpdateformWidget> sent = form;
        QCoro::waitFor(formView->runScript(u"document.querySelector('form').submit(); 1"_s));
        if (!QTest::qWaitFor([&] { return !sent; }, 30000))
            return fail("the sent form stayed");
        // Then the two cards are on the screen, each with its page.
        if (!QTest::qWaitFor(
                [&] { return cardDrawn(scores, u"Scorecard"_s) && cardDrawn(upload, u"Video upload"_s); }, 30000))
            return fail("the web cards did not draw");
        if (!screen::saveScreenshot(*page, u"home_engine_new_student_cards"_s))
            return fail("the web cards' screen is covered");
        QCoro::waitFor(dashboard.getDashboardData());
        QCoro::waitFor(page->showUpdateFormDialog());
        QCoreApplication::processEvents();
        std::fprintf(stdout, "form after sending: %s, %s\n", qPrintable(dashboard.studentData().value_or(QString())),
            page->window()->findChild<UpdateformWidget*>() ? "shown" : "not shown");
    }
    std::fprintf(stdout, "engine mapped: %s\n", engineMapped() ? "yes" : "no");
    frame.closeWindow();
    return 0;
}

}

// Whether the web engine comes into the process, one process per student: it comes with web content
// on the home page only; the new student's two cards load it and draw.
class TstHomeEngine final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void engineOnlyWithAWebCard_data();
    void engineOnlyWithAWebCard();
};

void TstHomeEngine::engineOnlyWithAWebCard_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("plain"); // the demo serves no popups and no welcome video
    QTest::addColumn<QString>("cards");
    QTest::addColumn<QString>("mapped");
    // The demo without popups and welcome video: the returning student's home has no web content.
    QTest::newRow("returning student, no web content") << QString::fromLatin1(DemoBackend::demoEmail) << true
                                                       << u"Noticeboard, Attendance, Timetable, Events"_s << u"no"_s;
    QTest::newRow("new student") << QString::fromLatin1(DemoBackend::newStudentEmail) << false
                                 << u"ScoreCard, Video Upload, Noticeboard, Attendance, Timetable, Events"_s
                                 << u"yes"_s;
}

void TstHomeEngine::engineOnlyWithAWebCard()
{
    QFETCH(QString, email);
    QFETCH(bool, plain);
    QFETCH(QString, cards);
    QFETCH(QString, mapped);
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args { QString::fromLatin1(kChildSwitch), email };
    if (plain)
        args << u"plain"_s;
    child.start(QCoreApplication::applicationFilePath(), args);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(err.right(3000)));
    QVERIFY2(out.contains(u"cards: "_s + cards + u'\n'), qPrintable(out));
    QVERIFY2(out.contains(u"engine mapped: "_s + mapped + u'\n'), qPrintable(out));
    if (cards.contains(u"ScoreCard"_s))
        QVERIFY2(out.contains(u"form after sending: 1, not shown\n"_s), qPrintable(out));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if ((argc == 3 || argc == 4) && qstrcmp(argv[1], kChildSwitch) == 0) {
        const QByteArray email = argv[2];
        return homeOf(email.constData(), argc == 4 && qstrcmp(argv[3], "plain") == 0);
    }
    TstHomeEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_home_engine.moc"
