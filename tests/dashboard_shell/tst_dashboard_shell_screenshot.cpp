#include <QAbstractButton>
#include <QJsonArray>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "platform/widgets/coach_mark_overlay.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/requests/request_forms_page.h"
#include "presentation/screens/dashboard/pages/requests/widgets/request_form_card.h"
#include "presentation/screens/dashboard/widgets/dashboard_bottom_navigation_bar.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"
#include "stand_in_page.h"
#include "../widgets_shell/screenshot.h"
#include "screen_capture.h"
#include "shell_support.h"

using namespace Qt::StringLiterals;

// The dashboard as a person sees it: with the tutorial, with the drawer open and an entry under the
// pointer, while a refresh runs and after one failed, and a screen not built yet opened from it; at
// the start size, the smallest and the largest window.
class TstDashboardShellScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void screenshots_data();
    void screenshots();

private:
    shell::ShellFixture m_shell;
};

void TstDashboardShellScreenshot::initTestCase()
{
    AppFonts::load(AppAssets::root());
    // The record's picture popup is the first picture taken.
    m_shell.withPopup = true;
    m_shell.startBackend();
}

void TstDashboardShellScreenshot::cleanup()
{
    m_shell.closeWindow();
}

void TstDashboardShellScreenshot::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
    QTest::newRow("1920x1200") << QSize(1920, 1200);
}

void TstDashboardShellScreenshot::screenshots()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    m_shell.scriptDefaults();
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn(shell::loginRecord(m_shell.stub.origin() + u"/images/avatar.png"_s));
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, false);

    DashboardPage* page = m_shell.openDashboard(size);
    QVERIFY(page);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    // The record's picture popup comes first, over the dashboard; the tutorial follows its close.
    QTRY_VERIFY(m_shell.popupDialog());
    QTRY_COMPARE(m_shell.popupDialog()->image()->state(), platform::NetworkImage::State::Loaded);
    QTest::qWait(200);
    QVERIFY(screen::saveScreenshot(*m_shell.popupDialog(), u"dashboard_popup_"_s + tag));
    QVERIFY(m_shell.closePopup());
    QTRY_VERIFY(page->tutorial() && page->tutorial()->currentName() == DashboardPage::menuKey);
    QTRY_COMPARE(page->appBar()->avatar()->state(), platform::NetworkImage::State::Loaded);
    QTest::qWait(400);
    QVERIFY(colourCount(screen::windowImage(*page)) > 40);
    QVERIFY(screen::saveScreenshot(*page->tutorial(), u"dashboard_coach_mark_menu_"_s + tag));

    // Next: the drawer opens and the tutorial moves on to the evaluation forms.
    QTest::mouseClick(page->tutorial()->nextButton(), Qt::LeftButton);
    QTRY_VERIFY(page->tutorial() && page->tutorial()->currentName() == DashboardPage::teacherEvaKey);
    QTest::qWait(600);
    QVERIFY(screen::saveScreenshot(*page->tutorial(), u"dashboard_coach_mark_evaluation_"_s + tag));
    QTest::mouseClick(page->tutorial()->skipButton(), Qt::LeftButton);
    QTRY_VERIFY(!page->tutorial());

    // The drawer with the pointer over "Examination".
    QVERIFY(page->drawer());
    DrawerEntry* examination = page->drawer()->entries().at(2);
    QTest::mouseMove(examination, examination->rect().center());
    page->drawer()->setHoveredIndex(2);
    QTest::qWait(400);
    QVERIFY(screen::saveScreenshot(*page->drawer(), u"dashboard_drawer_"_s + tag));
    // Every text is readable: none is drawn below 11 pixels.
    const auto [pixels, text] = smallestText(*m_shell.window);
    QVERIFY2(pixels >= 11, qPrintable(u"%1 px: %2"_s.arg(pixels).arg(text)));
    page->closeDrawer();
    QTRY_VERIFY(!page->drawer());

    // A refresh under way, then one that failed: what was shown stays, and a bar says so.
    StubAnswer late = StubAnswer::json(QJsonObject { { u"noticeboard"_s, QJsonArray {} } });
    late.delayMs = 1500;
    m_shell.stub.script(u"vle_apis.php"_s, u"noticeboards_career_get"_s, late);
    QTest::mouseClick(page->appBar()->refreshButton(), Qt::LeftButton);
    QTest::qWait(400);
    QVERIFY(page->refreshIndicator()->isVisible());
    QVERIFY(screen::saveScreenshot(*page, u"dashboard_refreshing_"_s + tag));
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshIndicator()->isRefreshing(), 10000);
    m_shell.stub.script(u"vle_apis.php"_s, u"notification"_s, StubAnswer::dropped());
    QTest::mouseClick(page->appBar()->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(platform::SnackBar::current(page), 10000);
    QTest::qWait(300);
    QVERIFY(screen::saveScreenshot(*platform::SnackBar::current(page), u"dashboard_refresh_failed_"_s + tag));

    // A screen not built yet, with its way back (the failure's bar closed: it would stand over it).
    platform::SnackBar::current(page)->close();
    QTRY_VERIFY(!platform::SnackBar::current(page));
    m_shell.nav->push(std::make_unique<platform::Route>([] { return new StandInPage(u"browser"_s); }));
    QTest::qWait(300);
    QVERIFY(dynamic_cast<StandInPage*>(m_shell.nav->currentRoute()->widget()));
    QVERIFY(screen::saveScreenshot(*m_shell.nav->currentRoute()->widget(), u"placeholder_page_"_s + tag));

    // The Inquiry tab with its grid of request forms.
    m_shell.nav->pop();
    QTRY_COMPARE(m_shell.nav->depth(), 1);
    const QJsonArray forms { QJsonObject { { u"form_id"_s, u"1"_s }, { u"form_name"_s, u"Campus Change Request"_s } },
        QJsonObject { { u"form_id"_s, u"3"_s }, { u"form_name"_s, u"Leave Request"_s } },
        QJsonObject { { u"form_id"_s, u"8"_s }, { u"form_name"_s, u"Inquiry"_s } } };
    m_shell.stub.script(u"vle_apis.php"_s, u"get_request_form"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"show_data"_s, forms } }));
    QTest::mouseClick(page->bottomBar()->items().at(3), Qt::LeftButton);
    auto* grid = qobject_cast<RequestFormsPage*>(page->body());
    QVERIFY(grid);
    QTRY_COMPARE(grid->cards().size(), 3);
    QTRY_VERIFY(!grid->isFadingIn() && !grid->cards().last()->isEntering());
    QVERIFY(screen::saveScreenshot(*grid, u"dashboard_inquiry_"_s + tag));
}

QTEST_MAIN(TstDashboardShellScreenshot)
#include "tst_dashboard_shell_screenshot.moc"
