/*
 * Runs the noticeboard, events and notification screens against a scripted backend stub and checks
 * both what they show and what they send. A test scripts its answers, opens a widget or page
 * through the shared fixture, starts a load by calling a provider or pressing F5, then compares
 * titles, the body on show, unread counts and recorded queries. Answers have to be scripted before
 * the load that uses them. The fixture is started once, signed in before each data row and closed
 * after it, and the query checks spell out the student id and token of that sign-in.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/constants/app_colors.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/event_provider.h"
#include "core/api/api_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/update_provider.h"
#include "core/models/event.h"
#include "core/models/notices_events.h"
#include "notices_support.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/refresh_indicator.h"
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

// Lets a StubAnswer travel inside a QVariant, which the test data columns and QFETCH need. It has
// to stand at global scope, ahead of the first addColumn<StubAnswer>.
Q_DECLARE_METATYPE(StubAnswer)

namespace {

// Wide enough that the 480 pixel notice dialog can be told apart from one stretched to the window.
const QSize kWindow(1280, 720);

// The title is a QJsonValue so that a case can pass a wrong type: titled(5) builds a notice with a
// numeric title, which the noticeboard is expected to drop.
QJsonObject titled(const QJsonValue& title)
{
    return QJsonObject { { u"title"_s, title }, { u"date"_s, u"Today"_s }, { u"body"_s, u"Text"_s } };
}

// isRead is a QJsonValue so that a case can pass true or false, the text "true", or Undefined to
// leave the key out altogether.
QJsonObject notification(const QString& title, const QJsonValue& isRead, const QString& id = QString())
{
    QJsonObject n { { u"title"_s, title }, { u"body"_s, QString(title + u" body"_s) }, { u"date"_s, u"Today"_s } };
    if (!isRead.isUndefined())
        n.insert(u"isRead"_s, isRead);
    // An empty id falls back to the title, so notification(u"B"_s, false) carries the auto_id "B".
    // A test that needs a record without an identifier has to remove the key afterwards.
    n.insert(u"auto_id"_s, id.isEmpty() ? title : id);
    return n;
}

// A card's top line, or the row's title.
QStringList titlesOf(const QList<NotificationCard*>& cards)
{
    // A missing title becomes an empty string instead of being skipped. The list keeps one entry
    // per card in the order given, so comparing it also checks count and order.
    QStringList titles;
    for (const NotificationCard* card : cards)
        titles << card->notification().title().value_or(QString());
    return titles;
}

QStringList titlesOf(const QList<NoticeRow*>& rows)
{
    QStringList titles;
    for (const NoticeRow* row : rows)
        titles << row->notice().title().value_or(QString());
    return titles;
}

QStringList titlesOf(const QList<EventTile*>& tiles)
{
    QStringList titles;
    for (const EventTile* tile : tiles)
        titles << tile->event().title().value_or(QString());
    return titles;
}

// The failures that must keep what was shown, as each list's backend gives them.
void addKeepingRows(const QString& key)
{
    // The caller must already have declared the columns answer, titles and keeps, in that order.
    // The titles stay empty here because the tests replace them with "Old" when keeps is true.
    // This 401 is a field of the JSON body, unlike the 404 and 500 below, which are handed over as
    // HTTP codes.
    QTest::newRow("an empty map (body status 401)")
        << StubAnswer::json(QJsonObject { { u"status"_s, 401 }, { u"message"_s, u"Unauthorized"_s } }) << QStringList()
        << true;
    // A reply without the list is not the same as an empty list: this one must leave the old rows
    // standing, while the callers' "empty list" rows expect them to be cleared.
    QTest::newRow("no list") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << QStringList() << true;
    QTest::newRow("not a list") << StubAnswer::json(QJsonObject { { key, u"none"_s } }) << QStringList() << true;
    QTest::newRow("HTTP 404") << StubAnswer::raw("Not Found", 404, "text/plain") << QStringList() << true;
    QTest::newRow("HTTP 500") << StubAnswer::raw("Internal Server Error", 500, "text/plain") << QStringList() << true;
}

}

// Qt Test calls the private slots in the order they are declared, and runs init() and cleanup()
// around each data row. A slot ending in _data fills the table for the slot of the same name, so
// the two names have to change together.
class TstNotices final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void noticeboardReplies_data();
    void noticeboardReplies();
    void noticeboardSignedOut();
    void noticeboardShimmerHoldsOneRowPerNotice();
    void noticeDialog_data();
    void noticeDialog();

    void eventsReplies_data();
    void eventsReplies();
    void eventTileTexts_data();
    void eventTileTexts();
    void eventPictures_data();
    void eventPictures();
    void detailsPageTakesEitherRecord();
    void homeEventStrip();
    void registerLinks_data();
    void registerLinks();

    void notificationOrder_data();
    void notificationOrder();
    void readMark_data();
    void readMark();
    void notificationDialogTexts();
    void readMarkSignedOut();

    void fixtureReplies();

private:
    // These helpers ask the registry at each call and keep no reference of their own between
    // tests.
    UpdateProvider& updates() { return AppProvider::registry().of<UpdateProvider>(); }
    EventProvider& events() { return AppProvider::registry().of<EventProvider>(); }
    NotificationProvider& notifications() { return AppProvider::registry().of<NotificationProvider>(); }
    BackendStub& stub() { return m_fixture.shell.stub; }
    // whatData tells apart requests that share a route: the noticeboard and the notifications both
    // go to vle_apis.php. The events route is counted without it, since its query has no
    // what_data.
    int requests(const QString& route, const QString& whatData = QString())
    {
        return int(stub().requestsTo(route, whatData).size());
    }

    // One fixture serves all tests, so its stub, window and navigator are shared state that init()
    // and cleanup() have to put in order between rows.
    notices::PageFixture m_fixture;
};

void TstNotices::initTestCase()
{
    // The fonts are loaded once, before the fixture starts and before a page is laid out.
    AppFonts::load(AppAssets::root());
    m_fixture.start();
}

void TstNotices::init()
{
    // Needed before each row, not just once: the signed-out tests remove the token from the
    // preference store, and the tests after them count on having it again.
    m_fixture.signIn();
}

void TstNotices::cleanup()
{
    // Runs even when a check has failed and left the test early, so an open page or dialog does
    // not reach into the next row.
    m_fixture.close();
}

// ---- Noticeboard ----

void TstNotices::noticeboardReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("keeps"); // the notices shown before
    // One unreadable element costs only itself: with the numeric title in the middle, "First" and
    // "Third" still show, in their order.
    QTest::newRow("three, the second wrong-typed")
        << notices::list(u"noticeboard"_s, { titled(u"First"_s), titled(5), titled(u"Third"_s) })
        << QStringList { u"First"_s, u"Third"_s } << false;
    QTest::newRow("a notice that is not an object")
        << notices::list(u"noticeboard"_s, { titled(u"First"_s), u"text"_s }) << QStringList { u"First"_s } << false;
    // An empty list is a valid answer, so it replaces "Old" with nothing and the empty label has
    // to appear.
    QTest::newRow("empty list") << notices::list(u"noticeboard"_s, {}) << QStringList() << false;
    addKeepingRows(u"noticeboard"_s);
}

// Loads twice, first to put "Old" on screen and then with the answer under test, so that clearing,
// replacing and keeping rows can be told apart.
void TstNotices::noticeboardReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, titles);
    QFETCH(bool, keeps);
    // The trailing 1 lets an answer serve a single request. The two are used in the order they
    // were scripted: "Old" for the first load, the row's answer for the second.
    stub().script(
        u"vle_apis.php"_s, u"noticeboards_career_get"_s, notices::list(u"noticeboard"_s, { titled(u"Old"_s) }), 1);
    stub().script(u"vle_apis.php"_s, u"noticeboards_career_get"_s, answer, 1);
    auto* widget = m_fixture.open<UpdatesWidget>(kWindow);
    QVERIFY(widget);
    QCoro::waitFor(updates().getNoticeboardData());
    QCOMPARE(titlesOf(widget->rows()), QStringList { u"Old"_s });
    QCoro::waitFor(updates().getNoticeboardData());
    // For a failure the expected titles change from none to "Old", so the checks below serve both
    // kinds of row without a branch of their own.
    if (keeps)
        titles = { u"Old"_s };
    QCOMPARE(titlesOf(widget->rows()), titles);
    // Three parents up from a row is the container that shownBody() returns, so nesting the rows
    // differently breaks this check. The cast gives both arms of the conditional one type.
    QCOMPARE(widget->shownBody(),
        titles.isEmpty() ? static_cast<QWidget*>(widget->emptyLabel())
                         : widget->rows().first()->parentWidget()->parentWidget()->parentWidget());
    if (titles.isEmpty())
        QCOMPARE(widget->emptyLabel()->text(), u"No notice available"_s);
    const RecordedRequest sent = stub().requestsTo(u"vle_apis.php"_s, u"noticeboards_career_get"_s).last();
    // The whole query is compared as text, so the order of the parameters counts too. Here
    // student_id comes before auth_token, while the notification query has them the other way
    // round.
    QCOMPARE(sent.query.toString(), u"what_data=noticeboards_career_get&student_id=10452&auth_token=tok-123"_s);
}

void TstNotices::noticeboardSignedOut()
{
    // The token goes after init() has signed in and before the load starts. With no token the load
    // must end without a request.
    platform::PreferenceStore::instance().remove(PreferenceKeys::authToken);
    auto* widget = m_fixture.open<UpdatesWidget>(kWindow);
    QCoro::waitFor(updates().getNoticeboardData());
    QCOMPARE(requests(u"vle_apis.php"_s, u"noticeboards_career_get"_s), 0);
    // Loading has to be switched off on this early way out as well, or the widget would stay on
    // its shimmer instead of the empty label.
    QVERIFY(!updates().isLoading());
    QCOMPARE(widget->shownBody(), widget->emptyLabel());
}

void TstNotices::noticeboardShimmerHoldsOneRowPerNotice()
{
    // The shimmer takes its row count from the notices held when a load begins, not from the
    // answer to come: 0 before anything is held, then 2 for "One" and "Two", although the second
    // answer brings only "Three".
    stub().script(u"vle_apis.php"_s, u"noticeboards_career_get"_s,
        notices::list(u"noticeboard"_s, { titled(u"One"_s), titled(u"Two"_s) }), 1);
    auto* widget = m_fixture.open<UpdatesWidget>(kWindow);
    // Before anything loaded: no rows to stand in for.
    auto first = updates().getNoticeboardData();
    // The load has been started but not awaited, so these checks see the state in between. Waiting
    // first would let the answer replace the shimmer.
    QCOMPARE(widget->shownBody()->objectName(), u"noticeShimmer"_s);
    QCOMPARE(widget->shimmerRowCount(), 0);
    // Waits for the load already under way instead of starting another. The task has to be moved
    // in because it cannot be copied.
    QCoro::waitFor(std::move(first));
    // The delay keeps the second answer back while the shimmer is looked at.
    stub().script(u"vle_apis.php"_s, u"noticeboards_career_get"_s,
        delayed(notices::list(u"noticeboard"_s, { titled(u"Three"_s) }), 200), 1);
    auto second = updates().getNoticeboardData();
    QCOMPARE(widget->shownBody()->objectName(), u"noticeShimmer"_s);
    QCOMPARE(widget->shimmerRowCount(), 2);
    QCoro::waitFor(std::move(second));
    QCOMPARE(titlesOf(widget->rows()), QStringList { u"Three"_s });
}

void TstNotices::noticeDialog_data()
{
    QTest::addColumn<QString>("picture"); // of the test server; empty for none
    QTest::addColumn<int>("state"); // the picture's, -1 for no picture at all
    // The state is held as an int so that -1 can stand for "no picture widget", which the enum has
    // no value for.
    QTest::newRow("a picture") << u"event.png"_s << int(platform::NetworkImage::State::Loaded);
    QTest::newRow("an empty address") << QString() << -1;
    // A failing address still gets a picture widget, which ends in Failed. Only an empty address
    // leaves the widget out.
    QTest::newRow("a failing address") << u"broken.png"_s << int(platform::NetworkImage::State::Failed);
}

void TstNotices::noticeDialog()
{
    QFETCH(QString, picture);
    QFETCH(int, state);
    QJsonObject notice = titled(u"Exam week"_s);
    notice.insert(u"body"_s, u"Rooms are on the board."_s);
    notice.insert(u"imageUrl"_s, picture.isEmpty() ? QString() : m_fixture.image(picture));
    stub().script(u"vle_apis.php"_s, u"noticeboards_career_get"_s, notices::list(u"noticeboard"_s, { notice }));
    auto* widget = m_fixture.open<UpdatesWidget>(kWindow);
    QCoro::waitFor(updates().getNoticeboardData());
    QCOMPARE(widget->rows().size(), 1);
    // The dialog is opened from the chip inside the row, not by a click on the row itself.
    QTest::mouseClick(widget->rows().first()->viewChip(), Qt::LeftButton);
    // Polls until the dialog exists, and only then is the pointer fetched that the later lines use
    // without a check.
    QTRY_VERIFY(m_fixture.shell.window->findChild<platform::AnimatedAlertDialog*>());
    auto* dialog = m_fixture.shell.window->findChild<platform::AnimatedAlertDialog*>();
    QCOMPARE(dialog->findChild<QLabel*>(u"noticeDialogTitle"_s)->text(), u"Exam week"_s);
    QCOMPARE(dialog->findChild<QLabel*>(u"noticeDialogText"_s)->text(), u"Rooms are on the board."_s);
    // A narrow card in a wide window.
    QTRY_COMPARE(dialog->width(), 480);
    auto* image = dialog->findChild<platform::NetworkImage*>(u"noticePicture"_s);
    if (state < 0) {
        QVERIFY(!image);
    } else {
        QVERIFY(image);
        // The image is fetched while the event loop runs, so the state is polled until it reaches
        // Loaded or Failed as the row expects.
        QTRY_COMPARE(int(image->state()), state);
    }
    auto* ok = dialog->findChild<QPushButton*>(u"alertDialogOk"_s);
    QVERIFY(ok);
    QCOMPARE(ok->text(), u"Ok"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Polled because the dialog may outlive the click while it closes.
    QTRY_VERIFY(!m_fixture.shell.window->findChild<platform::AnimatedAlertDialog*>());
}

// ---- Events ----

void TstNotices::eventsReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("keeps");
    QJsonObject numbered = titled(u"Second"_s);
    // In an events reply a numeric id makes the element unreadable, so "Second" is dropped and its
    // neighbours stay. The dashboard's own events do take a number there, as homeEventStrip()
    // shows.
    numbered.insert(u"id"_s, 7);
    QTest::newRow("three, the second with a numeric id")
        << notices::list(u"event"_s, { titled(u"First"_s), numbered, titled(u"Third"_s) })
        << QStringList { u"First"_s, u"Third"_s } << false;
    QTest::newRow("empty list") << notices::list(u"event"_s, {}) << QStringList() << false;
    addKeepingRows(u"event"_s);
}

// Unlike the noticeboard widget, this page starts its first load by itself. The test therefore
// waits for "Old" after opening and brings in the second answer with F5.
void TstNotices::eventsReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, titles);
    QFETCH(bool, keeps);
    stub().script(u"events"_s, QString(), notices::list(u"event"_s, { titled(u"Old"_s) }), 1);
    stub().script(u"events"_s, QString(), answer, 1);
    auto* page = m_fixture.open<EventsPage>(kWindow);
    QVERIFY(page);
    // The first visit loads once; opening it does not load again.
    QTRY_COMPARE(titlesOf(page->tiles()), QStringList { u"Old"_s });
    // With the events already loaded, ensureLoaded() must return without a request, so the count
    // stays at 1.
    QCoro::waitFor(events().ensureLoaded());
    QCOMPARE(requests(u"events"_s), 1);
    QTest::keyClick(page, Qt::Key_F5);
    // Checked straight after the key press, without polling: the refresh must have begun and the
    // shimmer replaced the list by the time keyClick() returns.
    QVERIFY(page->refreshIndicator()->isRefreshing());
    QCOMPARE(page->shownBody(), page->shimmerList());
    // The end of the refresh is the signal that the second answer has been dealt with; counts and
    // titles read before it could still be the old ones.
    QTRY_VERIFY(!page->refreshIndicator()->isRefreshing());
    QCOMPARE(requests(u"events"_s), 2);
    if (keeps)
        titles = { u"Old"_s };
    QCOMPARE(titlesOf(page->tiles()), titles);
    // After a failure the page has to go back from the shimmer to the list of old tiles, not to
    // the "no events" body.
    QCOMPARE(page->shownBody(), titles.isEmpty() ? page->noEventsWidget() : page->eventsList());
    // The page ends where what it shows ends, however high the loading placeholder was.
    QWidget* body = page->shownBody();
    // Compares the real height with the one the body asks for at its present width. It is polled
    // because layout changes take effect only as events are processed.
    QTRY_COMPARE(body->height(), body->heightForWidth(body->width()));
    const RecordedRequest sent = stub().requestsTo(u"events"_s).last();
    QCOMPARE(sent.query.toString(), u"student_id=10452&auth_token=tok-123"_s);
}

void TstNotices::eventTileTexts_data()
{
    QTest::addColumn<QJsonObject>("event");
    QTest::addColumn<QStringList>("texts");
    // The expected texts follow the order on the tile: title, description, time, date, place.
    const QJsonObject full { { u"title"_s, u"Expo"_s }, { u"description"_s, u"Projects"_s }, { u"time"_s, u"10 AM"_s },
        { u"date"_s, u"Monday"_s }, { u"location"_s, u"Hall"_s } };
    QTest::newRow("everything") << full << QStringList { u"Expo"_s, u"Projects"_s, u"10 AM"_s, u"Monday"_s, u"Hall"_s };
    // An empty object still reads as an event. Title and description get replacement texts, while
    // time, date and place are left out.
    QTest::newRow("no title, no description")
        << QJsonObject {} << QStringList { EventTile::noTitleText, EventTile::noDescriptionText };
    QJsonObject noDate = full;
    noDate.remove(u"date"_s);
    // Time and date do not mirror each other. A time without a date shows the noDateText in the
    // date's place, but in the next row a date without a time is not shown at all.
    QTest::newRow("a time without a date")
        << noDate << QStringList { u"Expo"_s, u"Projects"_s, u"10 AM"_s, EventTile::noDateText, u"Hall"_s };
    QJsonObject noTime = full;
    noTime.remove(u"time"_s);
    QTest::newRow("a date without a time") << noTime << QStringList { u"Expo"_s, u"Projects"_s, u"Hall"_s };
    // Empty strings count as missing: the empty time hides "Monday" along with it, and the empty
    // place leaves no line.
    QJsonObject emptyTime = full;
    emptyTime.insert(u"time"_s, u""_s);
    emptyTime.insert(u"location"_s, u""_s);
    QTest::newRow("an empty time and place") << emptyTime << QStringList { u"Expo"_s, u"Projects"_s };
}

// Needs no backend and no window: the record is read from JSON and the tile is built on the stack.
void TstNotices::eventTileTexts()
{
    QFETCH(QJsonObject, event);
    QFETCH(QStringList, texts);
    const std::optional<Event> record = Event::fromJson(event);
    QVERIFY(record);
    EventTile tile(*record);
    QCOMPARE(tile.shownTexts(), texts);
}

void TstNotices::eventPictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("logo");
    QTest::newRow("a picture") << u"event.png"_s << false;
    QTest::newRow("an empty address") << QString() << true;
    // A picture that fails to load ends the same way as no address at all, with the logo.
    QTest::newRow("a failing address") << u"broken.png"_s << true;
}

void TstNotices::eventPictures()
{
    QFETCH(QString, picture);
    QFETCH(bool, logo);
    const QString address = picture.isEmpty() ? QString() : m_fixture.image(picture);
    QJsonObject event = titled(u"Expo"_s);
    event.insert(u"image_url"_s, address);
    stub().script(u"events"_s, QString(), notices::list(u"event"_s, { event }));
    auto* page = m_fixture.open<EventsPage>(kWindow);
    QTRY_COMPARE(page->tiles().size(), 1);
    EventPicture* tilePicture = page->tiles().first()->picture();
    // Whether the logo shows is settled only once loading is over, since a failing address has to
    // fail first.
    QTRY_VERIFY(!tilePicture->isLoading());
    QCOMPARE(tilePicture->showsLogo(), logo);
    // The details page, opened from the tile, shows the same.
    QTest::mouseClick(page->tiles().first(), Qt::LeftButton);
    // The cast gives null when some other page is on top, so the check that follows also proves
    // that the click opened the details.
    auto* details = qobject_cast<EventDetailsPage*>(m_fixture.top());
    QVERIFY(details);
    // The details page has a picture object of its own, whose loading is waited for separately.
    QTRY_VERIFY(!details->picture()->isLoading());
    QCOMPARE(details->picture()->showsLogo(), logo);
}

void TstNotices::detailsPageTakesEitherRecord()
{
    // Location and date are left out on purpose for the checks on absent values, and the empty
    // image address makes the page show the logo.
    const QJsonObject json { { u"title"_s, u"Expo"_s }, { u"description"_s, u"Projects"_s }, { u"time"_s, u"10 AM"_s },
        { u"image_url"_s, u""_s }, { u"register_link"_s, u"https://example.org/register"_s } };
    const std::optional<Event> event = Event::fromJson(json);
    const std::optional<NoticesEvents> dashboardEvent = NoticesEvents::fromJson(json);
    QVERIFY(event && dashboardEvent);
    // Both record types must reduce to equal EventDetails. That is why building the page from just
    // one of them is enough below.
    QCOMPARE(EventDetails::of(*event), EventDetails::of(*dashboardEvent));

    // The page needs a constructor argument, so the fixture is given a function that builds it.
    auto* page
        = m_fixture.open<EventDetailsPage>(kWindow, [&] { return new EventDetailsPage(EventDetails::of(*event)); });
    QVERIFY(page);
    QCOMPARE(page->findChild<QLabel*>(u"eventDetailsTitle"_s)->text(), u"Expo"_s);
    QCOMPARE(page->valueOf(u"Time:"_s), u"10 AM"_s);
    // Absent values: the label with an empty value.
    QCOMPARE(page->valueOf(u"Location:"_s), QString());
    QCOMPARE(page->valueOf(u"Date:"_s), QString());
    QCOMPARE(page->findChild<QLabel*>(u"eventDetailsDescription"_s)->text(), u"Projects"_s);
    QVERIFY(page->picture()->showsLogo());
    QVERIFY(page->registerButton());

    // An empty link and a null one both mean that there is nothing to register for, so the button
    // must not be created at all.
    for (const QJsonValue& link : { QJsonValue(u""_s), QJsonValue(QJsonValue::Null) }) {
        QJsonObject without = json;
        without.insert(u"register_link"_s, link);
        EventDetailsPage bare(EventDetails::of(*Event::fromJson(without)));
        QVERIFY(!bare.registerButton());
    }
}

void TstNotices::homeEventStrip()
{
    // All three events share the id 1. A card that looked its event up by id would open the same
    // details each time, and the title check in the loop would catch it.
    QJsonArray three;
    for (const QString& title : { u"Expo"_s, u"Fair"_s, u"Talk"_s })
        three.append(QJsonObject { { u"id"_s, 1 }, { u"title"_s, title }, { u"image_url"_s, u""_s } });
    QJsonObject record { { u"status"_s, 200 }, { u"student_id"_s, u"10452"_s }, { u"popups"_s, QJsonArray {} } };
    stub().script(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, StubAnswer::json(record), 1);
    // The same record is used twice: the first answer has no "event" key and leads to the empty
    // label, the second carries the three events.
    record.insert(u"event"_s, three);
    stub().script(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, StubAnswer::json(record), 1);
    auto* widget = m_fixture.open<EventWidget>(kWindow);
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    // Started without waiting, so that the shimmer can be seen before the answer comes in.
    auto load = dashboard.getDashboardData();
    QCOMPARE(widget->shownBody(), widget->shimmerRow());
    // Three placeholders appear although no event is held yet, whereas the noticeboard's shimmer
    // has no rows in that case.
    QCOMPARE(widget->shimmerRow()->findChildren<QWidget*>(u"eventWidgetShimmerPlaceholder"_s).size(), 3);
    QCoro::waitFor(std::move(load));
    QCOMPARE(widget->shownBody(), widget->emptyLabel());
    QCOMPARE(widget->emptyLabel()->text(), u"No event found"_s);

    QCoro::waitFor(dashboard.getDashboardData());
    QStringList titles;
    for (const ImageCard* card : widget->cards())
        titles << card->title();
    QCOMPARE(titles, (QStringList { u"Expo"_s, u"Fair"_s, u"Talk"_s }));
    QVERIFY(widget->cards().first()->picture()->showsLogo());
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(widget->cards().at(i), Qt::LeftButton);
        auto* details = qobject_cast<EventDetailsPage*>(m_fixture.top());
        QVERIFY(details);
        QCOMPARE(details->event().title.value_or(QString()), titles.at(i));
        m_fixture.shell.nav->pop();
        // The strip must be back on top before the next card is clicked, so the return is polled.
        QTRY_COMPARE(m_fixture.top(), static_cast<QWidget*>(widget));
    }
}

void TstNotices::registerLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("canOpen"); // what the system says
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << u"https://events.example.org/register?id=3"_s << true << true;
    QTest::newRow("http") << u"http://events.example.org/register"_s << true << true;
    // The system says yes in this row and the two below, so the refusal can only come from the
    // link itself: its scheme, or for "https:register" the missing host.
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << true << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << true << false;
    QTest::newRow("a web address without a host") << u"https:register"_s << true << false;
    // A proper web address this time; only the system's answer stops it.
    QTest::newRow("nothing can open it") << u"https://events.example.org/register"_s << false << false;
}

void TstNotices::registerLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, canOpen);
    QFETCH(bool, opened);
    // Has to exist before the click. It records the addresses the page asks to launch, and the
    // check below reads them back.
    platform::UrlLauncherTestDouble launcher;
    launcher.setCanOpen(canOpen);
    // The details are filled in directly, without going through JSON, so the link reaches the page
    // exactly as the row gives it.
    EventDetails event;
    event.title = u"Expo"_s;
    event.registerLink = link;
    auto* page = m_fixture.open<EventDetailsPage>(kWindow, [event] { return new EventDetailsPage(event); });
    QVERIFY(page->registerButton());
    QCOMPARE(page->registerButton()->text(), u"Register Now"_s);
    QCOMPARE(page->registerButton()->font().weight(), QFont::Bold);
    QTest::mouseClick(page->registerButton(), Qt::LeftButton);
    QCOMPARE(launcher.launched(), opened ? QList<QUrl> { QUrl(link) } : QList<QUrl>());
    // The message bar is the sign of a refusal: it must be absent after a launch, and otherwise
    // quote the link as it was written.
    platform::SnackBar* bar = platform::SnackBar::current(page);
    if (opened) {
        QVERIFY(!bar);
    } else {
        QVERIFY(bar);
        QCOMPARE(bar->message(), u"Could not launch "_s + link);
    }
    // Nothing else on the page changed.
    QCOMPARE(m_fixture.top(), static_cast<QWidget*>(page));
}

// ---- Notifications ----

void TstNotices::notificationOrder_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("unread");
    const QJsonObject a = notification(u"A"_s, true);
    const QJsonObject b = notification(u"B"_s, false);
    const QJsonObject c = notification(u"C"_s, true);
    // Unread ones come first, and each group keeps the order of the reply: A, B, C, D becomes B,
    // D, A, C, with 2 unread.
    QTest::newRow("A read, B unread, C read, D unread")
        << notices::list(u"notifications"_s, { a, b, c, notification(u"D"_s, false) })
        << QStringList { u"B"_s, u"D"_s, u"A"_s, u"C"_s } << 2;
    // A record without the flag is dropped, not taken as unread, so D is missing from the list and
    // the count is 1.
    QTest::newRow("D without its read flag")
        << notices::list(u"notifications"_s, { a, b, c, notification(u"D"_s, QJsonValue::Undefined) })
        << QStringList { u"B"_s, u"A"_s, u"C"_s } << 1;
    // The text "true" does not pass for a boolean, so C is dropped as well.
    QTest::newRow("C with a read flag in text")
        << notices::list(u"notifications"_s, { a, b, notification(u"C"_s, u"true"_s) })
        << QStringList { u"B"_s, u"A"_s } << 1;
    QTest::newRow("empty list") << notices::list(u"notifications"_s, {}) << QStringList() << 0;
    // A failed reload keeps the old list together with its count: "Old" is unread, hence 1.
    QTest::newRow("HTTP 500") << StubAnswer::raw("Internal Server Error", 500, "text/plain") << QStringList { u"Old"_s }
                              << 1;
    QTest::newRow("not a list") << StubAnswer::json(QJsonObject { { u"notifications"_s, 3 } })
                                << QStringList { u"Old"_s } << 1;
}

void TstNotices::notificationOrder()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, titles);
    QFETCH(int, unread);
    stub().script(
        u"vle_apis.php"_s, u"notification"_s, notices::list(u"notifications"_s, { notification(u"Old"_s, false) }), 1);
    stub().script(u"vle_apis.php"_s, u"notification"_s, answer, 1);
    // The first load is made through the provider before the page exists, because this page,
    // unlike the events page, does not load when opened.
    QCoro::waitFor(notifications().refreshNotifications());
    auto* page = m_fixture.open<NotificationPage>(kWindow);
    QVERIFY(page);
    QCOMPARE(titlesOf(page->cards()), QStringList { u"Old"_s });
    // Opening the page loaded nothing; F5 does.
    QCOMPARE(requests(u"vle_apis.php"_s, u"notification"_s), 1);
    QTest::keyClick(page, Qt::Key_F5);
    QVERIFY(page->refreshIndicator()->isRefreshing());
    QTRY_VERIFY(!page->refreshIndicator()->isRefreshing());
    QCOMPARE(requests(u"vle_apis.php"_s, u"notification"_s), 2);
    QCOMPARE(titlesOf(page->cards()), titles);
    QCOMPARE(notifications().unreadCount(), unread);
    // As with the noticeboard, the container is three parents above a card and the check depends
    // on that nesting.
    QCOMPARE(page->shownBody(),
        titles.isEmpty() ? static_cast<QWidget*>(page->emptyLabel())
                         : page->cards().first()->parentWidget()->parentWidget()->parentWidget());
    if (titles.isEmpty())
        QCOMPARE(page->emptyLabel()->text(), u"No Data Found"_s);
    for (const NotificationCard* card : page->cards())
        QCOMPARE(card->dotColor(),
            card->notification().isRead().value_or(false) ? AppColors::grayColor : NotificationCard::unreadColor);
    const RecordedRequest sent = stub().requestsTo(u"vle_apis.php"_s, u"notification"_s).last();
    QCOMPARE(sent.query.toString(), u"what_data=notification&auth_token=tok-123&student_id=10452"_s);
}

void TstNotices::readMark_data()
{
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<int>("markStatus"); // 0: no mark expected
    QTest::addColumn<int>("unreadAfter");
    // The starting list has two unread entries, B and E. Tapping A, which is read already, must
    // send nothing and leave the count at 2.
    QTest::newRow("a read one") << u"A"_s << 0 << 2;
    // When the mark is accepted only E stays unread, so the count falls from 2 to 1. When it is
    // refused, in the next row, the count stays at 2.
    QTest::newRow("an unread one, taken") << u"B"_s << 200 << 1;
    QTest::newRow("an unread one, refused") << u"B"_s << 500 << 2;
    QTest::newRow("an unread one without an identifier") << u"E"_s << 0 << 2;
}

void TstNotices::readMark()
{
    QFETCH(QString, tapped);
    QFETCH(int, markStatus);
    QFETCH(int, unreadAfter);
    QJsonObject withoutId = notification(u"E"_s, false);
    withoutId.remove(u"auto_id"_s);
    // The identifiers 11 and 12 differ from the titles, so the "12" expected in the mark can only
    // come from auto_id.
    const QJsonArray before { notification(u"A"_s, true, u"11"_s), notification(u"B"_s, false, u"12"_s), withoutId };
    stub().script(u"vle_apis.php"_s, u"notification"_s, notices::list(u"notifications"_s, before), 1);
    const QJsonArray after { notification(u"A"_s, true, u"11"_s), notification(u"B"_s, true, u"12"_s), withoutId };
    // Takes over once the single-use answer above is spent. It shows B as read, as the backend
    // would after accepting the mark.
    stub().script(u"vle_apis.php"_s, u"notification"_s, notices::list(u"notifications"_s, after));
    // A markStatus of 0 is answered with HTTP 200, otherwise body and HTTP code carry the same
    // number. The delay leaves time to see the dialog before the answer arrives.
    stub().script(u"set_notification"_s, QString(),
        delayed(StubAnswer::json(QJsonObject { { u"status"_s, markStatus } }, markStatus ? markStatus : 200), 150));
    QCoro::waitFor(notifications().refreshNotifications());
    QCOMPARE(notifications().unreadCount(), 2);
    auto* page = m_fixture.open<NotificationPage>(kWindow);
    NotificationCard* card = nullptr;
    // Searched by title because the page puts unread cards first: the order is B, E, A, not that
    // of the reply.
    for (NotificationCard* c : page->cards())
        if (c->notification().title() == tapped)
            card = c;
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton);
    // The dialog is up at once, before any answer.
    auto* dialog = m_fixture.shell.window->findChild<NotificationDetailDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), tapped);
    if (markStatus == 0) {
        // Must be read before the refresh below: that answer has B as read and would bring the
        // count down to 1.
        QCOMPARE(notifications().unreadCount(), unreadAfter);
        // A mark would have gone out with the tap, before this load.
        QCoro::waitFor(notifications().refreshNotifications());
        QCOMPARE(requests(u"set_notification"_s), 0);
        QCOMPARE(requests(u"vle_apis.php"_s, u"notification"_s), 2);
    } else {
        QTRY_COMPARE(requests(u"set_notification"_s), 1);
        const RecordedRequest mark = stub().requestsTo(u"set_notification"_s).first();
        QCOMPARE(mark.method, u"POST"_s);
        // The double slash is compared literally, so joining the address in another way fails
        // here.
        QVERIFY(mark.target.endsWith(u"/apis//set_notification"_s));
        QCOMPARE(mark.fieldNames(), (QStringList { u"student_id"_s, u"auth_token"_s, u"auto_id"_s }));
        QCOMPARE(mark.value(u"student_id"_s), u"10452"_s);
        QCOMPARE(mark.value(u"auth_token"_s), u"tok-123"_s);
        QCOMPARE(mark.value(u"auto_id"_s), u"12"_s);
        if (markStatus == 200) {
            // Reloaded: the badge drops and the dot turns grey.
            QTRY_COMPARE(notifications().unreadCount(), unreadAfter);
            // One load before the page was opened and one after the mark was accepted.
            QCOMPARE(requests(u"vle_apis.php"_s, u"notification"_s), 2);
            QTRY_COMPARE(page->cards().size(), 3);
            // B has moved to the end: with only E unread, the order becomes E, A, B.
            QCOMPARE(page->cards().last()->notification().title(), u"B"_s);
            QCOMPARE(page->cards().last()->dotColor(), AppColors::grayColor);
        } else {
            ApiProvider& api = AppProvider::registry().of<ApiProvider>();
            // This message shows that the refusal has arrived. Only after it do the checks for no
            // reload and an unchanged count mean anything.
            QTRY_COMPARE(api.message(), u"Unexpected error occurred. Please try again."_s);
            QCOMPARE(requests(u"vle_apis.php"_s, u"notification"_s), 1);
            QCOMPARE(notifications().unreadCount(), unreadAfter);
        }
    }
    // The dialog still shows the notification it was opened with.
    QCOMPARE(dialog->titleLabel()->text(), tapped);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_fixture.shell.window->findChild<NotificationDetailDialog*>());
}

void TstNotices::notificationDialogTexts()
{
    // The read flag alone is enough for the record to be kept. The card then shows three empty
    // lines, while the dialog fills in its own texts.
    QJsonObject bare { { u"isRead"_s, true } };
    stub().script(u"vle_apis.php"_s, u"notification"_s, notices::list(u"notifications"_s, { bare }));
    QCoro::waitFor(notifications().refreshNotifications());
    auto* page = m_fixture.open<NotificationPage>(kWindow);
    QCOMPARE(page->cards().size(), 1);
    QCOMPARE(page->cards().first()->shownLines(), (QStringList { QString(), QString(), QString() }));
    QTest::mouseClick(page->cards().first(), Qt::LeftButton);
    auto* dialog = m_fixture.shell.window->findChild<NotificationDetailDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), u"Notification"_s);
    QCOMPARE(dialog->bodyLabel()->text(), u"No details available."_s);
    QCOMPARE(dialog->closeButton()->text(), u"Close"_s);
    // A tap outside closes it too.
    platform::DialogOverlay* overlay = platform::DialogOverlay::of(dialog);
    QVERIFY(overlay);
    // The point (5, 5) lies in the overlay's corner, away from the dialog itself.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!m_fixture.shell.window->findChild<NotificationDetailDialog*>());
}

void TstNotices::readMarkSignedOut()
{
    stub().script(
        u"vle_apis.php"_s, u"notification"_s, notices::list(u"notifications"_s, { notification(u"B"_s, false) }));
    QCoro::waitFor(notifications().refreshNotifications());
    auto* page = m_fixture.open<NotificationPage>(kWindow);
    // Removed only after the load, since without a token there would be no card to tap.
    platform::PreferenceStore::instance().remove(PreferenceKeys::authToken);
    QTest::mouseClick(page->cards().first(), Qt::LeftButton);
    // The login page over the dialog, and no mark sent.
    QCOMPARE(QString::fromLatin1(m_fixture.top()->metaObject()->className()), u"LoginPage"_s);
    // value(1) yields an empty string when the list is too short, so a missing dialog route fails
    // the comparison and does not stop the program.
    QCOMPARE(m_fixture.shell.nav->routeNames().value(1), NotificationDetailDialog::routeName);
    QCOMPARE(requests(u"set_notification"_s), 0);
}

// The three replies as the backend writes them, each with one element that does not read.
void TstNotices::fixtureReplies()
{
    // The directory comes from the environment, so this test needs VELMORA_FIXTURES set to where
    // the reply files are.
    stub().setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    QCoro::waitFor(updates().getNoticeboardData());
    QCoro::waitFor(events().getEventsData());
    QCoro::waitFor(notifications().refreshNotifications());
    // Cleared before the checks, because a failing QCOMPARE returns at once and would leave the
    // directory set for whatever runs next.
    stub().setFixtureDirectory(QString());
    QStringList titles;
    for (const Noticeboard& notice : updates().noticeboards())
        titles << notice.title().value_or(QString());
    QCOMPARE(titles, (QStringList { u"Mid-term examination schedule"_s, u"Library hours"_s }));
    titles.clear();
    for (const Event& event : events().events())
        titles << event.title().value_or(QString());
    QCOMPARE(titles, (QStringList { u"Student Tech Expo"_s, u"Alumni Evening"_s }));
    titles.clear();
    for (const Notifications& notification : notifications().notifications())
        titles << notification.title().value_or(QString());
    QCOMPARE(titles, (QStringList { u"Fee voucher issued"_s, u"Timetable change"_s, u"Welcome"_s }));
    QCOMPARE(notifications().unreadCount(), 2);
}

// Creates the application object that widgets need and runs the slots. The class is declared in a
// .cpp file, so the moc output has to be included below it.
QTEST_MAIN(TstNotices)
#include "tst_notices.moc"
