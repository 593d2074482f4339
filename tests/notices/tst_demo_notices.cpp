/*
 * Runs notice, event and notification flows against one demo backend that listens locally for the
 * whole run. Before each test function the providers are made anew and the student signs in again,
 * so client state starts fresh while the backend object, with what was changed in it, carries
 * over. Tests either await a provider directly or open a page through the fixture and click in it,
 * then compare what the page and the provider report. After each one the fixture drops the window
 * and the providers.
 */
#include <QTest>

#include "../support/demo_sign_in.h"
#include "app/constants/app_colors.h"
#include "app/providers/event_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/update_provider.h"
#include "notices_support.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/events/event_details_page.h"
#include "presentation/screens/dashboard/pages/events/event_picture.h"
#include "presentation/screens/dashboard/pages/events/event_tile.h"
#include "presentation/screens/dashboard/pages/events/events_page.h"
#include "presentation/screens/dashboard/pages/notitification/notification_card.h"
#include "presentation/screens/dashboard/pages/notitification/notification_page.h"

using namespace Qt::StringLiterals;

// The demo student's notices, events and notifications as the demo backend serves them: an event
// to register for, one without a link and one whose picture is missing; a read mark that stays.
class TstDemoNotices final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noticesWithAPicture();
    void eventsAndTheirRegistration();
    void readMarkStaysAfterF5();

private:
    std::unique_ptr<DemoBackend> m_backend;
    notices::PageFixture m_fixture;
};

void TstDemoNotices::initTestCase()
{
    AppFonts::load(AppAssets::root());
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // Taken once the stub listens and set before init() signs in, so that the sign-in goes to this
    // backend.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

void TstDemoNotices::init()
{
    shell::ShellFixture::freshProviders();
    // An empty token fails here, and Qt Test then skips the test function instead of running it
    // signed out.
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
}

void TstDemoNotices::cleanup()
{
    // Works after a test that opened no page too: the window pointer is then simply empty.
    m_fixture.close();
}

void TstDemoNotices::noticesWithAPicture()
{
    UpdateProvider& updates = AppProvider::registry().of<UpdateProvider>();
    QCoro::waitFor(updates.getNoticeboardData());
    QCOMPARE(updates.noticeboards().size(), 2);
    // A notice without a picture gives an empty string, which fails the prefix check.
    QVERIFY(updates.noticeboards().last().imageUrl().value_or(QString()).startsWith(m_backend->stub().origin()));
}

void TstDemoNotices::eventsAndTheirRegistration()
{
    platform::UrlLauncherTestDouble launcher;
    auto* page = m_fixture.open<EventsPage>(QSize(1280, 720));
    QVERIFY(page);
    QTRY_COMPARE(page->tiles().size(), 3);
    // Loading ends by failure as well, so the tile with the missing picture also passes this wait.
    for (const EventTile* tile : page->tiles())
        QTRY_VERIFY(!tile->picture()->isLoading());
    QCOMPARE(page->tiles().at(0)->picture()->showsLogo(), false);
    QCOMPARE(page->tiles().at(2)->picture()->showsLogo(), true); // its picture is missing
    QTest::mouseClick(page->tiles().at(1), Qt::LeftButton);
    auto* withoutLink = qobject_cast<EventDetailsPage*>(m_fixture.top());
    QVERIFY(withoutLink && !withoutLink->registerButton());
    m_fixture.shell.nav->pop();
    // The next click is meant for the list, so wait until the details page is no longer the top
    // route.
    QTRY_COMPARE(m_fixture.top(), static_cast<QWidget*>(page));
    QTest::mouseClick(page->tiles().at(0), Qt::LeftButton);
    auto* details = qobject_cast<EventDetailsPage*>(m_fixture.top());
    QVERIFY(details && details->registerButton());
    QTest::mouseClick(details->registerButton(), Qt::LeftButton);
    QCOMPARE(launcher.launched(),
        QList<QUrl> { QUrl(m_backend->stub().origin() + u"/demo/pages/event_registration.html"_s) });
}

void TstDemoNotices::readMarkStaysAfterF5()
{
    NotificationProvider& notifications = AppProvider::registry().of<NotificationProvider>();
    QCoro::waitFor(notifications.refreshNotifications());
    QCOMPARE(notifications.unreadCount(), 2);
    auto* page = m_fixture.open<NotificationPage>(QSize(1280, 720));
    QVERIFY(page);
    NotificationCard* first = page->cards().first();
    QCOMPARE(first->dotColor(), NotificationCard::unreadColor);
    // Kept by value, because the cards may be replaced by the refresh and the pointer must not be
    // used after it.
    const QString title = first->notification().title().value_or(QString());
    QTest::mouseClick(first, Qt::LeftButton);
    QTRY_COMPARE(notifications.unreadCount(), 1);
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_VERIFY(!page->refreshIndicator()->isRefreshing());
    // The count went from 2 to 1 on the click; a mark the backend had not kept would come back as
    // 2.
    QCOMPARE(notifications.unreadCount(), 1);
    NotificationCard* read = nullptr;
    for (NotificationCard* card : page->cards())
        if (card->notification().title() == title)
            read = card;
    QVERIFY(read);
    QCOMPARE(read->dotColor(), AppColors::grayColor);
}

QTEST_MAIN(TstDemoNotices)
#include "tst_demo_notices.moc"
