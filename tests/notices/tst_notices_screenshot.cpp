/*
 * Walks through the home page, the events page and the notifications on scripted answers and saves
 * an image at each stage, once for each window size. Lists have to be filled and pictures done
 * loading before a capture, or it would show placeholders. Each stage sets its answers before the
 * load that uses them, and the window is closed before the next stage opens its own. The size ends
 * each file name, so the two runs do not overwrite each other.
 */
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "../home/home_support.h"
#include "../support/machine_identity.h"
#include "../widgets_shell/screenshot.h"
#include "app/providers/notification_provider.h"
#include "notices_support.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "presentation/screens/dashboard/pages/events/event_details_page.h"
#include "presentation/screens/dashboard/pages/events/event_picture.h"
#include "presentation/screens/dashboard/pages/events/event_tile.h"
#include "presentation/screens/dashboard/pages/events/events_page.h"
#include "presentation/screens/dashboard/pages/home/event_widget.h"
#include "presentation/screens/dashboard/pages/home/updates_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/image_card.h"
#include "presentation/screens/dashboard/pages/notitification/notification_card.h"
#include "presentation/screens/dashboard/pages/notitification/notification_detail_dialog.h"
#include "presentation/screens/dashboard/pages/notitification/notification_page.h"

using namespace Qt::StringLiterals;

namespace {

// The id is text, the first three letters of the title, such as "Stu" for "Student Tech Expo"; the
// events list would drop a record with a numeric one. Without a link the register_link is empty
// and the details page has no button.
QJsonObject eventRecord(const QString& title, const QString& picture, const QString& link = QString())
{
    return QJsonObject {
        { u"id"_s, title.left(3) },
        { u"title"_s, title },
        { u"description"_s,
            u"An afternoon of talks, stands and demonstrations by the students and their guests from industry."_s },
        { u"date"_s, u"Monday, 12 May"_s },
        { u"time"_s, u"10:00 AM - 04:00 PM"_s },
        { u"location"_s, u"Main Auditorium"_s },
        { u"image_url"_s, picture },
        { u"register_link"_s, link },
    };
}

}

// The noticeboard, events and notifications as a student sees them, under a real display: the
// home cards, a notice, the events page and an event's details, the notifications with one open;
// at the start size and the smallest window.
class TstNoticesScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void screens_data();
    void screens();

private:
    QJsonArray events() const;
    notices::PageFixture m_fixture;
};

void TstNoticesScreenshot::initTestCase()
{
    AppFonts::load(AppAssets::root());
    m_fixture.start();
    // Set before the dashboard is opened, so that the captures show the home page itself.
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
}

void TstNoticesScreenshot::init()
{
    m_fixture.signIn();
    m_fixture.shell.scriptDefaults();
    // The device id is computed at run time for the same student id, so that the approved entry
    // fits whichever machine the test runs on.
    m_fixture.shell.answerByDefault(u"userdata"_s, QString(),
        StubAnswer::json(QJsonObject { { u"status"_s, 200 },
            { u"app_data"_s,
                QJsonArray { QJsonObject { { u"student_id"_s, u"10452"_s }, { u"device_type"_s, u"Desktop"_s },
                    { u"device_id"_s, MachineIdentity::deviceKey(u"10452"_s) },
                    { u"status"_s, u"approved"_s } } } } }));
}

void TstNoticesScreenshot::cleanup()
{
    m_fixture.close();
}

// Used for both the dashboard record and the events page. The three cover a picture that loads, no
// picture and one that fails. The first also has the register link, and it is the one whose
// details are opened.
QJsonArray TstNoticesScreenshot::events() const
{
    return {
        eventRecord(u"Student Tech Expo"_s, m_fixture.image(u"event.png"_s), u"https://events.example.org/expo"_s),
        eventRecord(u"Career Fair"_s, QString()),
        eventRecord(u"Alumni Evening"_s, m_fixture.image(u"broken.png"_s)),
    };
}

void TstNoticesScreenshot::screens_data()
{
    QTest::addColumn<QSize>("size");
    // The row name is made from the size, for example "1280x720", and returns in screens() as the
    // ending of the file names.
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) })
        QTest::newRow(qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height()))) << size;
}

void TstNoticesScreenshot::screens()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    shell::ShellFixture& shell = m_fixture.shell;

    // The home page's two cards.
    QJsonObject notice {
        { u"title"_s, u"Library hours during the examination weeks"_s },
        { u"body"_s, u"The library stays open until 9 PM on weekdays. Bring your student card."_s },
        { u"date"_s, u"2 days ago"_s },
        { u"imageUrl"_s, m_fixture.image(u"event.png"_s) },
    };
    // Set before the dashboard opens, since the home page takes its data from these answers. The
    // notice with the picture comes first because the dialog is opened from the first row.
    shell.answerByDefault(u"vle_apis.php"_s, u"noticeboards_career_get"_s,
        notices::list(u"noticeboard"_s,
            { notice, QJsonObject { { u"title"_s, u"Mid-term schedule is out"_s }, { u"date"_s, u"5 days ago"_s } } }));
    shell.answerByDefault(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
        StubAnswer::json(home::dashboardRecord({ { u"event"_s, events() } })));
    DashboardPage* dashboard = shell.openDashboard(size);
    // The captures are meant to show a window that is really on the display, so nothing goes on
    // until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(shell.window.get()));
    HomePage* home = home::homePageOf(dashboard);
    QVERIFY(home);
    // A capture taken during the fade would show the page half transparent.
    QTRY_VERIFY_WITH_TIMEOUT(!home->isFadingIn(), 5000);
    auto* updates = home->findChild<UpdatesWidget*>();
    auto* strip = home->findChild<EventWidget*>();
    QVERIFY(updates && strip);
    QTRY_COMPARE_WITH_TIMEOUT(updates->rows().size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(strip->cards().size(), 3, 5000);
    // Waits for each picture to finish in either way; the failing one ends by falling back to the
    // logo.
    for (const ImageCard* card : strip->cards())
        QTRY_VERIFY_WITH_TIMEOUT(!card->picture()->isLoading(), 5000);
    // A blank or nearly blank page has few colours, so this stops an empty capture from passing as
    // a result.
    QVERIFY(colourCount(screen::widgetImage(*home)) > 40);
    QVERIFY(screen::saveScreenshot(*home, u"home_notices_events_"_s + tag));
    // The events card, further down the page.
    for (QWidget* w = home->parentWidget(); w; w = w->parentWidget()) {
        // Climbs from the home page to the nearest scroll area around it, brings the card into
        // view and stops there, leaving any outer scroll area alone.
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(strip);
            break;
        }
    }
    QVERIFY(screen::saveScreenshot(*strip, u"home_events_card_"_s + tag));

    QTest::mouseClick(updates->rows().first()->viewChip(), Qt::LeftButton);
    QTRY_VERIFY(shell.window->findChild<platform::AnimatedAlertDialog*>());
    auto* picture = shell.window->findChild<platform::NetworkImage*>(u"noticePicture"_s);
    QVERIFY(picture);
    // It must be Loaded and not merely finished, so a picture that failed cannot end up in the
    // capture.
    QTRY_COMPARE_WITH_TIMEOUT(picture->state(), platform::NetworkImage::State::Loaded, 5000);
    QVERIFY(
        screen::saveScreenshot(*shell.window->findChild<platform::AnimatedAlertDialog*>(), u"notice_dialog_"_s + tag));
    // The home page, its cards and the dialog belong to this window, so their pointers must not be
    // used after this line.
    shell.closeWindow();

    // The events page and one event's details.
    shell.stub.script(u"events"_s, QString(), notices::list(u"event"_s, events()));
    auto* page = m_fixture.open<EventsPage>(size);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->tiles().size(), 3, 5000);
    for (const EventTile* tile : page->tiles())
        QTRY_VERIFY_WITH_TIMEOUT(!tile->picture()->isLoading(), 5000);
    QVERIFY(screen::saveScreenshot(*page, u"events_page_"_s + tag));
    // The first tile is the event with both a picture and a register link, which gives the fullest
    // details page.
    QTest::mouseClick(page->tiles().first(), Qt::LeftButton);
    auto* details = qobject_cast<EventDetailsPage*>(m_fixture.top());
    QVERIFY(details);
    QTRY_VERIFY_WITH_TIMEOUT(!details->picture()->isLoading(), 5000);
    QVERIFY(screen::saveScreenshot(*details, u"event_details_"_s + tag));
    m_fixture.close();

    // The notifications, one of them open.
    QJsonArray list;
    // Every third entry is read: i = 0, 3 and 6, which leaves five unread. With unread ones first
    // the cards run 1, 2, 4, 5, 7, 0, 3, 6, so the last card is the read entry "Notification 7".
    for (int i = 0; i < 8; ++i)
        list.append(QJsonObject { { u"title"_s, u"Notification %1: timetable change"_s.arg(i + 1) },
            { u"body"_s, u"Data Structures moves to Room B-204 from Monday; bring the lab sheets."_s },
            { u"date"_s, u"%1 days ago"_s.arg(i) }, { u"auto_id"_s, QString::number(100 + i) },
            { u"isRead"_s, i % 3 == 0 } });
    shell.stub.script(u"vle_apis.php"_s, u"notification"_s, notices::list(u"notifications"_s, list));
    // The list has to be loaded before the page is opened, because the page does not load by
    // itself.
    QCoro::waitFor(AppProvider::registry().of<NotificationProvider>().refreshNotifications());
    auto* notifications = m_fixture.open<NotificationPage>(size);
    QVERIFY(notifications);
    QCOMPARE(notifications->cards().size(), 8);
    QVERIFY(screen::saveScreenshot(*notifications, u"notifications_"_s + tag));
    // A read one: nothing goes to the backend.
    QTest::mouseClick(notifications->cards().last(), Qt::LeftButton);
    // Looked up without polling, since the dialog is up by the time the click returns.
    QVERIFY(shell.window->findChild<NotificationDetailDialog*>());
    QVERIFY(
        screen::saveScreenshot(*shell.window->findChild<NotificationDetailDialog*>(), u"notification_dialog_"_s + tag));
}

QTEST_MAIN(TstNoticesScreenshot)
#include "tst_notices_screenshot.moc"
