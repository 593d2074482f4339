/*
 * Drives the real dashboard window against scripted backend answers and compares what the widgets
 * show, what was requested and what is stored. Each test first scripts its own answers, then calls
 * openHome, which opens the window and returns only once the page's first requests are answered;
 * answers scripted later do not affect that start. The fixture, the provider registry and the
 * preferences are shared by all tests, so init puts them back to a known state before each one.
 * Work that finishes later is awaited with the QTRY macros or by waiting for the provider's
 * coroutine.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "../support/machine_identity.h"
#include "app/providers/home_provider.h"
#include "build_settings.h"
#include "home_support.h"
#include "platform/ui/dialog_route.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/web_view_frame.h"
#include "presentation/screens/dashboard/pages/home/update_form_dialog.h"
#include "presentation/screens/dashboard/pages/home/updateform_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/attendance_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card_grid.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_hero_section.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_bar_chart.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_status_details.h"
#include "presentation/screens/dashboard/pages/home/widgets/timetable_widget.h"
#include "presentation/screens/dashboard/pages/new_students/portal_card_web_view.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

// Lets QTest keep a whole answer in a data column, as the device check's rows do.
Q_DECLARE_METATYPE(StubAnswer)

namespace {

// The same id as in home::dashboardRecord, so the device records and the dashboard record speak of
// one student.
const QString kStudent = u"10452"_s;

// The key this computer has for the student; a record with any other id stands for another
// computer.
QString key()
{
    return MachineIdentity::deviceKey(kStudent);
}

// An undefined id or status leaves that key out of the record altogether, which is a different
// case from an empty or null value.
QJsonObject device(const QJsonValue& id, const QJsonValue& status)
{
    QJsonObject record { { u"student_id"_s, kStudent }, { u"device_type"_s, u"Desktop"_s } };
    if (!id.isUndefined())
        record.insert(u"device_id"_s, id);
    if (!status.isUndefined())
        record.insert(u"status"_s, status);
    return record;
}

// Wraps the list as a successful lookup reply. The list may be empty or hold elements that are no
// objects.
StubAnswer records(const QJsonArray& list)
{
    return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"app_data"_s, list } });
}

// The screens of the navigator's routes, by class (dialogs included, by their overlay's content).
QStringList screens(const platform::Navigator* navigator)
{
    // Only a child that is its own route's widget is named, so other direct children of the
    // navigator do not show up in the list.
    QStringList names;
    for (const QWidget* child : navigator->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const platform::Route* route = navigator->routeOf(child);
        if (route && route->widget() == child)
            names << QString::fromLatin1(child->metaObject()->className());
    }
    return names;
}

// Empty when there is no current route or the route has no widget yet, so a comparison that
// retries can simply go on waiting.
QString topScreen(const platform::Navigator* navigator)
{
    const platform::Route* top = navigator->currentRoute();
    return top && top->widget() ? QString::fromLatin1(top->widget()->metaObject()->className()) : QString();
}

// The alert dialogs on the window now, by title.
QStringList alertTitles(const QWidget* window)
{
    // One title for each dialog, so the same dialog opened twice shows up as two equal entries.
    QStringList titles;
    for (const platform::AnimatedAlertDialog* d : window->findChildren<platform::AnimatedAlertDialog*>())
        titles << d->options().title;
    return titles;
}

}

// The home page over the backend stub, offscreen: which cards a student gets, the layout by window
// width, the details form, the device check and its sign-out, F5, and the attendance and timetable
// cards in the page. No web engine is loaded here: the web cards show why they are empty.
class TstHome final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cardsFollowTheRecord_data();
    void cardsFollowTheRecord();
    void layoutFollowsTheWindowWidth_data();
    void layoutFollowsTheWindowWidth();
    void webCardsWithoutTheEngineSayWhy();

    void updateFormAddress_data();
    void updateFormAddress();
    void updateFormWhenTheRecordAsks_data();
    void updateFormWhenTheRecordAsks();

    void deviceCheck_data();
    void deviceCheck();
    void turnedAwayDeviceSignsOut();

    void f5ReloadsWhatThePageShows();
    void attendanceCardInThePage();
    void timetableCardInThePage();

private:
    // Opens the dashboard of a student whose dashboard record carries `extra`, and waits until the
    // home page has made its start (the record reloaded, the device looked up).
    HomePage* openHome(const QJsonObject& extra, QSize size = QSize(1280, 720));

    // One fixture for the whole run: its backend is started once, while a window is opened by each
    // test that needs one and closed in cleanup.
    shell::ShellFixture m_shell;
};

// Fonts and backend are needed by every window and are not changed by the tests, so once is
// enough.
void TstHome::initTestCase()
{
    AppFonts::load(AppAssets::root());
    m_shell.startBackend();
}

// The device is approved unless a test says otherwise, so no alert dialog covers the page in tests
// about something else. The welcome video preference is removed because cardsFollowTheRecord
// stores one, which would otherwise add a gallery card to the tests after it.
void TstHome::init()
{
    m_shell.scriptDefaults();
    m_shell.stub.clearRequests();
    m_shell.answerByDefault(u"userdata"_s, QString(), records({ device(key(), u"approved"_s) }));
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setBool(PreferenceKeys::isTutorialShown, true);
    prefs.remove(PreferenceKeys::welcomeVideo);
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
}

// QTest calls this after a failed test too, so a window left open by an early return does not
// reach the next test.
void TstHome::cleanup()
{
    m_shell.closeWindow();
}

// Returns null when the dashboard has no home page or the start takes longer than five seconds;
// callers must check before using the page. The dashboard answer is scripted here, before the
// window opens, because opening is what sends the first request. An answer for the device lookup
// has to be set by the caller before this call, for the same reason.
HomePage* TstHome::openHome(const QJsonObject& extra, QSize size)
{
    m_shell.answerByDefault(
        u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, StubAnswer::json(home::dashboardRecord(extra)));
    DashboardPage* dashboard = m_shell.openDashboard(size);
    HomePage* page = home::homePageOf(dashboard);
    if (!page)
        return nullptr;
    // The page's own start: the dashboard record (joining the shell's own load) and the device
    // lookup, and their answers taken in.
    DashboardProvider& provider = AppProvider::registry().of<DashboardProvider>();
    // Having seen the requests is not enough, as the stub counts them before the page has their
    // answers. The loading flags and the presence of the model tell that the dashboard record was
    // taken in; the device lookup has no such sign here and is dealt with below.
    const bool started = QTest::qWaitFor(
        [&] {
            return m_shell.stub.requestsTo(u"userdata"_s).size() >= 1
                && m_shell.stub.requestsTo(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s).size() >= 1
                && !provider.isLoading() && provider.dashboardModel().has_value()
                && !AppProvider::registry().of<HomeProvider>().isLoading();
        },
        5000);
    if (!started)
        return nullptr;
    // The device lookup's answer too: one more of the same goes through the same client after it.
    QCoro::waitFor(AppProvider::registry().of<HomeProvider>().checkDeviceDetails());
    // Runs what the answers have queued, so the caller looks at a page that has settled.
    QCoreApplication::processEvents();
    return page;
}

// The flag and the preference vary independently, so each is seen alone and both together. The
// titles are compared in order: with both set there are seven, two for orientation, then the
// gallery, then the four every student gets. An empty flag and a missing one must both count as
// not in orientation.
void TstHome::cardsFollowTheRecord_data()
{
    QTest::addColumn<QJsonValue>("preoriration"); // undefined: no such key
    QTest::addColumn<QString>("welcomeVideo"); // the stored preference; empty: none
    QTest::addColumn<bool>("hero");
    QTest::addColumn<QStringList>("titles");

    const QStringList always { u"Noticeboard"_s, u"Attendance"_s, u"Timetable"_s, u"Events"_s };
    const QStringList orientation { u"ScoreCard"_s, u"Video Upload"_s };
    const QStringList gallery { u"Video Gallery"_s };
    QTest::newRow("in orientation") << QJsonValue(u"1"_s) << u"false"_s << true << orientation + always;
    QTest::newRow("in orientation, welcome video")
        << QJsonValue(u"1"_s) << u"true"_s << true << orientation + gallery + always;
    QTest::newRow("not in orientation") << QJsonValue(u"0"_s) << u"false"_s << false << always;
    QTest::newRow("welcome video only") << QJsonValue(u"0"_s) << u"true"_s << false << gallery + always;
    QTest::newRow("empty flag") << QJsonValue(u""_s) << QString() << false << always;
    QTest::newRow("no flag") << QJsonValue(QJsonValue::Undefined) << QString() << false << always;
}

void TstHome::cardsFollowTheRecord()
{
    QFETCH(QJsonValue, preoriration);
    QFETCH(QString, welcomeVideo);
    QFETCH(bool, hero);
    QFETCH(QStringList, titles);
    // An empty text stores nothing, leaving the preference absent as init made it.
    if (!welcomeVideo.isEmpty())
        platform::PreferenceStore::instance().setString(PreferenceKeys::welcomeVideo, welcomeVideo);
    QJsonObject extra;
    // An undefined value means the record goes out without the key.
    if (!preoriration.isUndefined())
        extra.insert(u"preoriration"_s, preoriration);
    HomePage* page = openHome(extra);
    QVERIFY(page);
    QCOMPARE(page->hero()->isVisible(), hero);
    QCOMPARE(home::cardTitles(page), titles);
    // The chips of the cards that have a page of their own.
    QStringList withChip;
    for (const HomeCard* card : page->cards())
        if (card->viewAllChip() && card->viewAllChip()->isVisible())
            withChip << card->title();
    // The same two in every row: the cards that come and go with the record or the preference
    // never show a chip.
    QCOMPARE(withChip, (QStringList { u"Attendance"_s, u"Events"_s }));
    // The grid starts below the hero and a gap of 40.
    const int gridTop = page->grid()->mapTo(page, QPoint(0, 0)).y();
    // Both positions are taken in the page's coordinates. Without a hero the page margin takes its
    // place: with a margin of 40 the grid starts at 80.
    if (hero)
        QCOMPARE(gridTop, page->hero()->mapTo(page, QPoint(0, page->hero()->height())).y() + 40);
    else
        QCOMPARE(gridTop, page->pageMargin() + 40);
}

// The widths stand in pairs on either side of each limit, the lower one still belonging to the
// narrower layout. From 800 to 801 the margin doubles and the progress row appears; from 1000 to
// 1001 and from 1400 to 1401 the spacing, the proportion and the inner margin of the cards grow. A
// limit that moves by one pixel fails a row.
void TstHome::layoutFollowsTheWindowWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("progressRow");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("innerMargin");
    QTest::newRow("800") << 800 << 20 << false << 16 << 1.0 << 12;
    QTest::newRow("801") << 801 << 40 << true << 16 << 1.0 << 12;
    QTest::newRow("1000") << 1000 << 40 << true << 16 << 1.0 << 12;
    QTest::newRow("1001") << 1001 << 40 << true << 24 << 1.2 << 16;
    QTest::newRow("1400") << 1400 << 40 << true << 24 << 1.2 << 16;
    QTest::newRow("1401") << 1401 << 40 << true << 28 << 1.3 << 20;
}

void TstHome::layoutFollowsTheWindowWidth()
{
    QFETCH(int, width);
    QFETCH(int, margin);
    QFETCH(bool, progressRow);
    QFETCH(int, spacing);
    QFETCH(double, ratio);
    QFETCH(int, innerMargin);
    // In orientation, because only then are there a hero to measure and six cards to fill three
    // rows.
    HomePage* page = openHome(QJsonObject { { u"preoriration"_s, u"1"_s } }, QSize(width, 760));
    QVERIFY(page);
    QCOMPARE(page->pageMargin(), margin);
    QCOMPARE(page->hero()->mapTo(page, QPoint(0, 0)), QPoint(margin, margin));
    // Measured against the page rather than the window, as the page may be narrower than the
    // window around it.
    QCOMPARE(page->hero()->width(), page->width() - 2 * margin);
    QCOMPARE(page->hero()->showsProgress(), progressRow);
    // The narrowest layout has no progress row, so the labels are read only where it is shown.
    if (progressRow) {
        QStringList shown;
        for (const HomeProgressIndicator* p : page->hero()->progressIndicators())
            shown << p->label() + u' ' + p->percentText();
        QCOMPARE(shown, (QStringList { u"ScoreCard 80%"_s, u"Video Upload 60%"_s, u"Gallery 100%"_s }));
    }

    // Two columns of cards of one proportion, `spacing` apart.
    const QList<HomeCard*> cards = page->cards();
    // Two orientation cards and the four standing ones; init removed the preference that would add
    // a seventh. The indexes below rely on this count.
    QCOMPARE(cards.size(), 6);
    const QRect first = cards[0]->geometry();
    const QRect second = cards[1]->geometry();
    const QRect third = cards[2]->geometry();
    // QRect::right() is the last column inside the rectangle, hence the 1. A card 100 wide at 0
    // has its right at 99; with a spacing of 16 the next starts at 116, and 116 - 99 - 1 is 16.
    QCOMPARE(second.left() - first.right() - 1, spacing);
    QCOMPARE(third.top() - first.bottom() - 1, spacing);
    // The third card under the first shows that there are two columns, not three.
    QCOMPARE(third.left(), first.left());
    // Whole pixels cannot hit the proportion exactly: a card 500 wide at 1.3 is 385 high, which
    // gives 1.2987.
    QVERIFY2(qAbs(double(first.width()) / first.height() - ratio) < 0.01,
        qPrintable(u"%1x%2"_s.arg(first.width()).arg(first.height())));
    // An odd remainder leaves one pixel over. A grid of 1001 with a spacing of 24 has 977 for two
    // cards, so 488 each, and 488 * 2 + 24 is 1000.
    QVERIFY(qAbs(first.width() * 2 + spacing - page->grid()->width()) <= 1);
    for (const HomeCard* card : cards)
        QCOMPARE(card->innerMargin(), innerMargin);
    // The grid is as high as its three rows; the page scrolls, not the grid.
    QCOMPARE(page->grid()->height(), 3 * first.height() + 2 * spacing);
}

// Orientation is on because it brings the two cards that hold web content.
void TstHome::webCardsWithoutTheEngineSayWhy()
{
    HomePage* page = openHome(QJsonObject { { u"preoriration"_s, u"1"_s } });
    QVERIFY(page);
    const QList<PortalCardWebView*> webCards = page->findChildren<PortalCardWebView*>();
    // Counted first, since the loop below would pass without checking anything if the list were
    // empty.
    QCOMPARE(webCards.size(), 2);
    for (const PortalCardWebView* card : webCards) {
        QVERIFY(!card->view());
        QLabel* text = card->frame()->missingLabel();
        QVERIFY(text);
        QVERIFY(text->isVisible());
        QCOMPARE(text->text(), platform::WebViewFrame::missingEngineText);
    }
    // The rest of the page works as ever.
    QCOMPARE(home::cardTitles(page).size(), 6);
}

// A link is used as it stands only with an http or https scheme; otherwise the address is built
// from the fallback and the student id. The fallback is read from the build settings, so the
// expected texts follow whatever address the build has.
void TstHome::updateFormAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("studentId");
    QTest::addColumn<QString>("address");
    const QString fallback = BuildSettings::STUDENT_DETAILS_URL();
    QTest::newRow("the record's form") << u"https://forms.example/details?s=4"_s << kStudent
                                       << u"https://forms.example/details?s=4"_s;
    QTest::newRow("plain http") << u"http://forms.example/d"_s << kStudent << u"http://forms.example/d"_s;
    QTest::newRow("empty link: the fallback with the id") << u""_s << kStudent << fallback + u"?id=10452"_s;
    // Put in as it is, this id would end at the "&" and start a parameter of its own. Encoded as
    // 10%26admin%3D1 it stays the value of "id".
    QTest::newRow("an id that would add a parameter") << u""_s << u"10&admin=1"_s << fallback + u"?id=10%26admin%3D1"_s;
    QTest::newRow("an id with a space and a hash") << u""_s << u"a b#c"_s << fallback + u"?id=a%20b%23c"_s;
    // The parameter is kept even when it has no value.
    QTest::newRow("no id") << u""_s << u""_s << fallback + u"?id="_s;
    QTest::newRow("a file link counts as empty") << u"file:///etc/passwd"_s << kStudent << fallback + u"?id=10452"_s;
    QTest::newRow("a script link counts as empty") << u"javascript:alert(1)"_s << kStudent << fallback + u"?id=10452"_s;
    // QUrl takes such a text for a relative path, with an empty scheme.
    QTest::newRow("no scheme counts as empty") << u"forms.example/d"_s << kStudent << fallback + u"?id=10452"_s;
}

void TstHome::updateFormAddress()
{
    QFETCH(QString, link);
    QFETCH(QString, studentId);
    QFETCH(QString, address);
    // Compared fully encoded, because the default text form of a QUrl shows %20 as a space and
    // would hide whether the id was encoded.
    QCOMPARE(HomePage::updateFormAddress(link, studentId).toString(QUrl::FullyEncoded), address);
}

// The dialog needs both a "studentdata" of "0" and the presence of "studentdatalink". An empty
// link is still present, so it opens the fallback address, while a missing key opens nothing. A
// link of a scheme the form refuses is treated like the empty one.
void TstHome::updateFormWhenTheRecordAsks_data()
{
    QTest::addColumn<QJsonValue>("studentData"); // undefined: no key
    QTest::addColumn<QJsonValue>("link"); // undefined: no key
    QTest::addColumn<QString>("address"); // empty: no dialog
    const QString fallback = BuildSettings::STUDENT_DETAILS_URL();
    QTest::newRow("due, the record's form")
        << QJsonValue(u"0"_s) << QJsonValue(u"https://forms.example/d"_s) << u"https://forms.example/d"_s;
    QTest::newRow("due, empty link") << QJsonValue(u"0"_s) << QJsonValue(u""_s) << fallback + u"?id=10452"_s;
    QTest::newRow("due, a file link") << QJsonValue(u"0"_s) << QJsonValue(u"file:///tmp/x.html"_s)
                                      << fallback + u"?id=10452"_s;
    QTest::newRow("no link key") << QJsonValue(u"0"_s) << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("details up to date") << QJsonValue(u"1"_s) << QJsonValue(u""_s) << QString();
    QTest::newRow("no flag") << QJsonValue(QJsonValue::Undefined) << QJsonValue(u""_s) << QString();
}

void TstHome::updateFormWhenTheRecordAsks()
{
    QFETCH(QJsonValue, studentData);
    QFETCH(QJsonValue, link);
    QFETCH(QString, address);
    QJsonObject extra;
    if (!studentData.isUndefined())
        extra.insert(u"studentdata"_s, studentData);
    if (!link.isUndefined())
        extra.insert(u"studentdatalink"_s, link);
    HomePage* page = openHome(extra);
    QVERIFY(page);
    // Both places are looked at, since a dialog could have a route without its widget or a widget
    // left behind without a route.
    if (address.isEmpty()) {
        QVERIFY(!m_shell.nav->routeNames().contains(UpdateFormDialog::routeName));
        QVERIFY(!m_shell.window->findChild<UpdateFormDialog*>());
        return;
    }
    // The dialog may be pushed a little after openHome returns, so its route is waited for before
    // the widget is looked up.
    QTRY_VERIFY(m_shell.nav->routeNames().contains(UpdateFormDialog::routeName));
    auto* dialog = m_shell.window->findChild<UpdateFormDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->form()->address().toString(QUrl::FullyEncoded), address);
    QCOMPARE(dialog->accessibleName(), u"Update Form"_s);
    // Over the whole window, with no way out but the form.
    QTRY_COMPARE(dialog->mapTo(m_shell.window.get(), QPoint(0, 0)), QPoint(0, 0));
    QCOMPARE(dialog->size(), m_shell.window->size());
    // A key press goes to the widget with the focus, which may lie inside the form; the dialog
    // gets it only when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
    auto* barrier = m_shell.window->findChild<platform::DialogOverlay*>();
    QVERIFY(barrier);
    // Sent to the overlay itself, which the dialog otherwise covers, to show that the overlay does
    // not close it either.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, barrier->height() - 2));
    QCoreApplication::processEvents();
    QVERIFY(m_shell.nav->routeNames().contains(UpdateFormDialog::routeName));
    // Still the current route, not merely somewhere in the navigator's stack.
    QCOMPARE(m_shell.nav->currentRouteName(), UpdateFormDialog::routeName);

    // The record again (F5 from the app bar, the shell's minute notification): still one form.
    QCoro::waitFor(AppProvider::registry().of<DashboardProvider>().getDashboardData());
    // Asked for outright as well, so the count below holds even if the reloaded record did not ask
    // for the form again.
    QCoro::waitFor(page->showUpdateFormDialog());
    QCOMPARE(m_shell.window->findChildren<UpdateFormDialog*>().size(), 1);
    // Without the web engine the form says why it is empty.
    QVERIFY(!dialog->form()->webViewController());
    QVERIFY(dialog->form()->findChild<QLabel*>(u"webViewMissing"_s));
}

// Each row is the reply to the lookup, what checkDeviceDetails makes of it, and the dialog the
// page shows for it. Just "denied" and "blocked" bring a dialog. The list is searched for the
// first record that has this computer's key and a status; with none the device is "new". A reply
// without a list gives no status at all, and a failed one gives a text that is no status.
void TstHome::deviceCheck_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("result"); // of checkDeviceDetails; "<none>", or "<failure>" for a text
    QTest::addColumn<QString>("title"); // of the dialog; empty: none
    const QString denied = HomeProvider::deniedTitle;
    const QString blocked = HomeProvider::blockedTitle;
    QTest::newRow("denied") << records({ device(key(), u"denied"_s) }) << u"denied"_s << denied;
    QTest::newRow("blocked") << records({ device(key(), u"blocked"_s) }) << u"blocked"_s << blocked;
    QTest::newRow("approved") << records({ device(key(), u"approved"_s) }) << u"approved"_s << QString();
    QTest::newRow("processing") << records({ device(key(), u"processing"_s) }) << u"processing"_s << QString();
    // The refusal belongs to another key, so it must not turn this computer away.
    QTest::newRow("another computer's record only")
        << records({ device(u"other"_s, u"denied"_s) }) << u"new"_s << QString();
    QTest::newRow("no records") << records({}) << u"new"_s << QString();
    // The other key is passed over, "blocked" is taken from the first match, and the "approved"
    // after it is not read.
    QTest::newRow("key twice: the first counts")
        << records({ device(u"other"_s, u"approved"_s), device(key(), u"blocked"_s), device(key(), u"approved"_s) })
        << u"blocked"_s << blocked;
    QTest::newRow("key twice: approved first")
        << records({ device(key(), u"approved"_s), device(key(), u"denied"_s) }) << u"approved"_s << QString();
    // The status of a record without its key is nobody's: it must not shift onto the next key.
    QTest::newRow("a record without its key first")
        << records({ device(QJsonValue::Undefined, u"blocked"_s), device(key(), u"approved"_s) }) << u"approved"_s
        << QString();
    // A match without a status does not end the search; the next record with the same key decides.
    QTest::newRow("a record without its status first")
        << records({ device(key(), QJsonValue::Undefined), device(key(), u"denied"_s) }) << u"denied"_s << denied;
    // The 7 is passed over without making the whole list a failure.
    QTest::newRow("a record that is no object") << records({ 7, device(key(), u"denied"_s) }) << u"denied"_s << denied;
    QTest::newRow("no app_data") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << u"<none>"_s << QString();
    QTest::newRow("an empty reply") << StubAnswer::json(QJsonObject {}) << u"<none>"_s << QString();
    // A list is required when the key is there: a text in its place is a failure, unlike a missing
    // key, which gives no status.
    QTest::newRow("app_data no list") << StubAnswer::json(QJsonObject { { u"app_data"_s, u"denied"_s } })
                                      << u"<failure>"_s << QString();
    // The body holds an empty list, which would read as "new" in a good reply; the HTTP status
    // makes it a failure.
    QTest::newRow("HTTP 500") << StubAnswer::json(QJsonObject { { u"app_data"_s, QJsonArray {} } }, 500)
                              << u"<failure>"_s << QString();
}

void TstHome::deviceCheck()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, result);
    QFETCH(QString, title);
    // Replaces the approved device of init, and has to come before openHome because the page asks
    // as soon as it opens.
    m_shell.answerByDefault(u"userdata"_s, QString(), answer);
    HomePage* page = openHome({});
    QVERIFY(page);
    const QList<RecordedRequest> lookups = m_shell.stub.requestsTo(u"userdata"_s);
    // The page's one lookup, and the one openHome made to know that its answer is in.
    QCOMPARE(lookups.size(), 2);
    QCOMPARE(lookups[0].method, u"GET"_s);
    QCOMPARE(lookups[0].query.queryItemValue(u"student_id"_s), kStudent);
    QCOMPARE(lookups[0].query.queryItemValue(u"auth_token"_s), u"tok-123"_s);
    QVERIFY(!lookups[0].query.hasQueryItem(u"what_data"_s));

    // A third lookup, made here to read the result directly, as the page does not hand out what
    // its own returned.
    const std::optional<QString> status
        = QCoro::waitFor(AppProvider::registry().of<HomeProvider>().checkDeviceDetails());
    if (result == u"<none>"_s) {
        QCOMPARE(status, std::nullopt);
    } else if (result == u"<failure>"_s) {
        QVERIFY(status.has_value());
        // The wording of a failure is left open; it only must not be mistaken for one of these
        // statuses.
        QVERIFY2(!QStringList({ u"new"_s, u"approved"_s, u"denied"_s, u"blocked"_s }).contains(*status),
            qPrintable(*status));
    } else {
        QCOMPARE(status, std::optional<QString>(result));
    }

    // openHome has seen the page's own lookup through, so an empty list here is not just a dialog
    // that has yet to come.
    if (title.isEmpty()) {
        QCOMPARE(alertTitles(m_shell.window.get()), QStringList());
        return;
    }
    QTRY_COMPARE(alertTitles(m_shell.window.get()), QStringList { title });
    const auto* dialog = m_shell.window->findChild<platform::AnimatedAlertDialog*>();
    // The title alone would not show that the two messages had been swapped.
    QCOMPARE(dialog->options().message,
        title == HomeProvider::deniedTitle ? HomeProvider::deniedMessage : HomeProvider::blockedMessage);
    QCOMPARE(dialog->options().kind, platform::AlertKind::Info);
    // A tap beside it does not close it.
    auto* barrier = m_shell.window->findChild<platform::DialogOverlay*>();
    // Near the corner, well away from the dialog in the middle.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::processEvents();
    // One dialog: the page looked its computer up once.
    QCOMPARE(alertTitles(m_shell.window.get()), QStringList { title });
    // The page, openHome and this test made one each. All three got the same refusal and there is
    // still one dialog, so checkDeviceDetails itself opens none.
    QCOMPARE(m_shell.stub.requestsTo(u"userdata"_s).size(), 3);
}

// Follows the refusal to its end: the button of the alert signs the student out, which must clear
// the routes, the stored login and the loaded record together.
void TstHome::turnedAwayDeviceSignsOut()
{
    m_shell.answerByDefault(u"userdata"_s, QString(), records({ device(key(), u"denied"_s) }));
    HomePage* page = openHome({});
    QVERIFY(page);
    QTRY_COMPARE(alertTitles(m_shell.window.get()), QStringList { HomeProvider::deniedTitle });
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    // Checked while still signed in, so that its absence further down is the work of the sign-out.
    QVERIFY(dashboard.dashboardModel().has_value());
    auto* ok = m_shell.window->findChild<QPushButton*>(u"alertDialogOk"_s);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The login screen alone, nothing of the student kept.
    QTRY_COMPARE(screens(m_shell.nav), QStringList { u"LoginPage"_s });
    auto& prefs = platform::PreferenceStore::instance();
    // The stored reply and the token both have to go, as either one belongs to the student who was
    // turned away.
    QVERIFY(!prefs.getString(PreferenceKeys::loginResponse));
    QVERIFY(!prefs.getString(PreferenceKeys::authToken));
    QVERIFY(!dashboard.dashboardModel().has_value());
    // The alert stands over the page that is being removed and must not stay on top of the login
    // screen.
    QTRY_COMPARE(alertTitles(m_shell.window.get()), QStringList());
}

// Two key presses must make one reload. The counts below therefore check two things at once: zero
// would mean a request was left out, two that the second press started its own round.
void TstHome::f5ReloadsWhatThePageShows()
{
    HomePage* page = openHome({});
    QVERIFY(page);
    // The dashboard's indicator, over the tabs' area Home scrolls in.
    auto* dashboard = page->window()->findChild<DashboardPage*>();
    QVERIFY(dashboard);
    QTRY_VERIFY(dashboard->refreshIndicator());
    // Drops the requests of the page's start, so that the counts are those of F5 alone.
    m_shell.stub.clearRequests();
    // Slow enough answers that the indicator is seen turning.
    m_shell.stub.script(
        u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
        [] {
            StubAnswer a = StubAnswer::json(home::dashboardRecord());
            // Without a delay the reload could be over before the test looks, and the second press
            // would no longer fall into it.
            a.delayMs = 300;
            return a;
        }(),
        1);
    HomeProvider& homeProvider = AppProvider::registry().of<HomeProvider>();
    // Connected before the key is pressed, so a change at the very start of the reload is counted
    // too.
    QSignalSpy homeChanges(&homeProvider, &platform::ChangeNotifier::changed);
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_VERIFY(dashboard->refreshIndicator()->isRefreshing());
    QVERIFY(dashboard->refreshIndicator()->isVisible());
    // A second F5 while it runs starts nothing more.
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!dashboard->refreshIndicator()->isRefreshing(), 5000);

    auto count
        = [this](const QString& route, const QString& what) { return m_shell.stub.requestsTo(route, what).size(); };
    QCOMPARE(count(u"vle_apis.php"_s, u"notification"_s), 1);
    QCOMPARE(count(u"vle_apis.php"_s, u"noticeboards_career_get"_s), 1);
    QCOMPARE(count(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s), 1);
    QCOMPARE(count(u"vle_apis.php"_s, u"userinfo"_s), 1);
    QCOMPARE(count(u"vle_apis.php"_s, u"std_subject_attendance_api"_s), 1);
    QCOMPARE(count(u"vle_apis.php"_s, u"std_subjects_api"_s), 1);
    // Not the home loading flag: the attendance card keeps its chart meanwhile.
    QCOMPARE(homeChanges.count(), 0);
    // The placeholder follows the home provider's loading flag, which the reload leaves alone.
    QVERIFY(!page->findChild<AttendanceWidget*>()->isShowingPlaceholder());
    // No second device lookup: F5 reloads data, it does not start the page again.
    QCOMPARE(count(u"userdata"_s, QString()), 0);

    // Not while something stands over the page.
    m_shell.stub.clearRequests();
    // A route on top of the dashboard, while the home page beneath it still exists and can be sent
    // keys.
    m_shell.nav->pushNamed(u"/attendancePage"_s);
    QTRY_COMPARE(topScreen(m_shell.nav), u"AttendancePage"_s);
    // Sent straight to the covered page, so it is the page or the dashboard that must ignore it,
    // not the focus that keeps it away.
    QTest::keyClick(page, Qt::Key_F5);
    QCoreApplication::processEvents();
    QVERIFY(!dashboard->refreshIndicator()->isRefreshing());
    QCOMPARE(count(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s), 0);
}

// Covers the card's figure, its placeholder during a load, its two layouts and the click that
// opens the attendance page.
void TstHome::attendanceCardInThePage()
{
    HomePage* page
        = openHome(QJsonObject { { u"attendance"_s, home::attendanceSummary(u"80%"_s, u"5%"_s, u"10%"_s, u"5%"_s) } });
    QVERIFY(page);
    auto* card = page->findChild<AttendanceWidget*>();
    QVERIFY(card);
    // Present and excused together, 80 + 10, which is also what is left of 100 without the 5
    // absent and the 5 bunk.
    QCOMPARE(card->chart()->centreText(), u"90%"_s);
    // While the shell loads the home data: the shimmering box, and a click still opens the page.
    HomeProvider& homeProvider = AppProvider::registry().of<HomeProvider>();
    StubAnswer slow = StubAnswer::json(home::dashboardRecord());
    // Long enough for the loading state to be looked at, and for the click further down to fall
    // within a load.
    slow.delayMs = 400;
    m_shell.stub.script(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, slow, 2);
    // The task is kept rather than awaited: the call has already set the loading flag, and the
    // test goes on while the answer is on its way.
    auto load = homeProvider.fetchDashboardData();
    QVERIFY(homeProvider.isLoading());
    QVERIFY(card->isShowingPlaceholder());
    QVERIFY(card->placeholder()->isVisible());
    QCoro::waitFor(std::move(load));
    QVERIFY(!card->isShowingPlaceholder());

    // The layout follows the room the card's content has.
    for (const auto& [width, compact] : { std::pair { 349, true }, std::pair { 350, false } }) {
        // A card with no page around it can be given an exact width. At 349 it is compact and at
        // 350 no longer.
        AttendanceWidget alone;
        alone.resize(width, 380);
        alone.show();
        // The geometries below are valid only after the resize has been laid out.
        QCoreApplication::processEvents();
        QCOMPARE(alone.isCompact(), compact);
        const QRect chart = alone.chart()->geometry();
        const QRect legend = alone.legend()->geometry();
        // Compact puts the legend under the chart, the wider layout puts it to the right.
        if (compact)
            QVERIFY(legend.top() >= chart.bottom());
        else
            QVERIFY(legend.left() >= chart.right());
    }

    // A second load, because the first is over and the click has to land on the placeholder.
    load = homeProvider.fetchDashboardData();
    QVERIFY(card->isShowingPlaceholder());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QTRY_COMPARE(topScreen(m_shell.nav), u"AttendancePage"_s);
    // Finished before the test returns, so the load does not run on into cleanup, which closes the
    // window.
    QCoro::waitFor(std::move(load));
}

void TstHome::timetableCardInThePage()
{
    // The classes reach an hour to either side. At 01:00 the first starts at 00:00, and at 22:50
    // the last ends at 23:50, which leaves ten minutes before midnight for the run.
    const QTime now = QTime::currentTime();
    // Classes a little before, around and after now (none straddles midnight within the run).
    if (now < QTime(1, 0) || now > QTime(22, 50))
        QSKIP("too close to midnight for classes around now");
    // The times are written to the minute, so seconds are lost. At 10:00:30 the classes run 09:00
    // to 09:40, 09:40 to 10:20 and 10:20 to 11:00; now lies twenty minutes inside the middle one,
    // far more than the rounding or the run takes.
    HomePage* page = openHome(QJsonObject { { u"time_table"_s,
        QJsonArray {
            home::classEntry(u"Ended"_s, now.addSecs(-3600), now.addSecs(-1200), u"B-1"_s),
            home::classEntry(u"Under way"_s, now.addSecs(-1200), now.addSecs(1200), u"B-2"_s),
            home::classEntry(u"Later"_s, now.addSecs(1200), now.addSecs(3600), u"B-3"_s),
        } } });
    QVERIFY(page);
    auto* card = page->findChild<TimetableWidget*>();
    QVERIFY(card);
    const QList<TimetableRow*> rows = card->rows();
    QCOMPARE(rows.size(), 3);
    // The part after the bar is the section that home::classEntry gives every class.
    QCOMPARE(rows[1]->titleText(), u"Under way | BSCS-3A"_s);
    QCOMPARE(rows[1]->roomText(), u"Room: B-2"_s);
    QList<bool> ongoing;
    for (const TimetableRow* row : rows)
        ongoing << row->isOngoing();
    QCOMPARE(ongoing, (QList<bool> { false, true, false }));
    // The class under way has a colour of its own, while an ended one and a later one look alike.
    QVERIFY(rows[0]->markColor() != rows[1]->markColor());
    QCOMPARE(rows[0]->markColor(), rows[2]->markColor());

    // "Weekly" switches the dashboard to its Timetable tab.
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    QTest::mouseClick(card->tab(TimetableWidget::Weekly), Qt::LeftButton);
    QTRY_COMPARE(dashboard.selectedIndex(), 1);
    // The dashboard's body is now another page. From here on the page and card found above must
    // not be used.
    QTRY_VERIFY(home::homePageOf(m_shell.dashboard()) == nullptr);
    // Home again: a new card, on "Today".
    dashboard.setIndex(0);
    QTRY_VERIFY(home::homePageOf(m_shell.dashboard()));
    // Looked up afresh, as Home is built again on return and its card does not remember the tab.
    auto* again = home::homePageOf(m_shell.dashboard())->findChild<TimetableWidget*>();
    QVERIFY(again);
    QCOMPARE(again->currentTab(), int(TimetableWidget::Today));
    QVERIFY(again->tab(TimetableWidget::Today)->isSelected());
    // The earlier click on "Weekly" must not leave a switch waiting in the new card, which would
    // take the student away from Home again.
    QVERIFY(!again->isSwitchPending());
}

QTEST_MAIN(TstHome)
#include "tst_home.moc"
