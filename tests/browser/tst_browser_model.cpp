/*
 * Tests the browser model: its tabs, favourites, web archives and settings, and the one JSON
 * record in the preference store that it writes them to and restores them from. A test fills a
 * model, acts on it, then compares the model, the stored record, the archive files on disk or the
 * captured log. Writes, some notifications and deletions are deferred, so a test has to run the
 * event loop through drainEvents() or QCoro::waitFor before it looks at their results. The store,
 * the log capture and the archive folder are shared; init() removes the record and clears the log
 * before each test.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <chrono>
#include <memory>

#include "app/main.h"
#include "build_settings.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "core/data/preference_keys.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/time/clock.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using platform::PreferenceStore;

namespace {

PreferenceStore& store()
{
    return PreferenceStore::instance();
}

std::unique_ptr<WebViewModel> tabAt(const QString& url, WebViewModelValues values = {})
{
    values.url = QUrl(url);
    return std::make_unique<WebViewModel>(std::move(values));
}

QStringList tabUrls(const BrowserModel& model)
{
    QStringList urls;
    for (const WebViewModel* tab : model.webViewTabs())
        urls << (tab->url() ? tab->url()->toString() : u"(none)"_s);
    return urls;
}

// Each tab's index is its position.
bool numberedInOrder(const BrowserModel& model)
{
    // A tab without an index fails too, because an empty optional differs from any int.
    for (int i = 0; i < model.webViewTabs().size(); ++i)
        if (model.webViewTabs().at(i)->tabIndex() != i)
            return false;
    return true;
}

// Counts just the notifications sent while `action` runs. One that is deferred to the event loop
// comes after the spy has gone and is not counted.
int notificationsOf(platform::ChangeNotifier& notifier, const std::function<void()>& action)
{
    QSignalSpy heard(&notifier, &platform::ChangeNotifier::changed);
    action();
    return int(heard.count());
}

// Runs what the event loop has queued: the deferred writes and notifications, and deleteLater.
void drainEvents()
{
    // processEvents() does not carry out deleteLater(), so those deletions are sent separately,
    // and second, so that objects released by the handlers just run are deleted as well.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray storedRecord()
{
    return store().getString(PreferenceKeys::browser).value_or(QString()).toUtf8();
}

QJsonObject storedObject()
{
    // A missing or unreadable record gives an empty object, in which a list reads as empty and a
    // number as 0. The tests therefore also look for a value that must really be there, such as
    // currentTabIndex at -1.
    return QJsonDocument::fromJson(storedRecord()).object();
}

// A stored tab as the record holds it, at `url` and with the stored index `index` (none: left out).
QJsonObject storedTab(const QString& url, std::optional<int> index)
{
    QJsonObject tab { { u"url"_s, url }, { u"title"_s, QJsonValue::Null }, { u"favicon"_s, QJsonValue::Null },
        { u"progress"_s, 1.0 }, { u"isDesktopMode"_s, false }, { u"isIncognitoMode"_s, false },
        { u"javaScriptConsoleHistory"_s, QJsonArray {} }, { u"isSecure"_s, true }, { u"settings"_s, QJsonValue::Null },
        { u"screenshot"_s, QJsonValue::Null } };
    if (index)
        tab.insert(u"tabIndex"_s, *index);
    return tab;
}

// The array order (c, a, b) differs from the order of the stored indexes (2, 0, 1), so a restore
// that ignored the indexes would show c first. An Undefined argument leaves currentTabIndex out of
// the record, which is not the same as storing null.
QJsonObject threeTabs(const QJsonValue& currentTabIndex)
{
    QJsonObject record { { u"webViewTabs"_s,
        QJsonArray { storedTab(u"https://c.example/"_s, 2), storedTab(u"https://a.example/"_s, 0),
            storedTab(u"https://b.example/"_s, 1) } } };
    if (!currentTabIndex.isUndefined())
        record.insert(u"currentTabIndex"_s, currentTabIndex);
    return record;
}

bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("the student's own") > 0;
}

QByteArray text(const QJsonObject& record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// The record of two tabs with all that a record can hold, and its text.
void fillExample(BrowserModel& model)
{
    BrowserSettings settings;
    settings.homePageEnabled = true;
    settings.customUrlHomePage = u"https://home.example/"_s;
    model.updateSettings(settings);
    model.addFavorites({ FavoriteModel { QUrl(u"https://fav.example/a"_s), u"Fav"_s,
        Favicon { QUrl(u"https://fav.example/icon.png"_s), u"icon"_s, 16, std::nullopt } } });
    WebArchiveModel archive;
    archive.url = QUrl(u"https://arch.example/"_s);
    archive.path = u"/nowhere/page.mht"_s;
    archive.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000123);
    model.addWebArchives({ { u"page1"_s, archive } });

    WebViewModelValues first;
    first.favicon = Favicon { QUrl(u"https://vle.example/f.ico"_s), std::nullopt, 32, 32 };
    first.progress = 0.5;
    first.isSecure = true;
    first.javaScriptConsoleHistory = { u"a"_s, u"b\"c"_s };
    first.settings = QJsonObject { { u"userAgent"_s, u"UA"_s }, { u"javaScriptEnabled"_s, true } };
    auto tab = tabAt(u"https://vle.example/course?id=3"_s, first);
    tab->setTitle(u"Course \"3\""_s);
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty. The record holds the bytes as unsigned numbers, 0, 127 and 255.
    tab->setScreenshot(QByteArray("\x00\x7f\xff", 3));
    model.addTab(std::move(tab));

    WebViewModelValues second;
    second.progress = 1.0;
    second.isIncognitoMode = true;
    auto other = tabAt(u"https://vle.example/"_s, second);
    other->setTitle(u"line\nnext\x01"_s);
    model.addTab(std::move(other));
    model.showTab(0);
}

// The text of that record: one line, members in their order.
QByteArray exampleRecord()
{
    QFile file(QFINDTESTDATA("example_record.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

}

class TstBrowserModel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void recordKeepsItsMemberOrder();
    void restoredRecordWritesTheSameText();
    void restore_data();
    void restore();
    void closeTab_data();
    void closeTab();
    void showTabMirrorsThePageButNotItsScreenshot();
    void closeAllTabsIsHeardAfterTheEvent();
    void saveDebounce_data();
    void saveDebounce();
    void saveThenCloseAllTabsInOneEventStoresNoTab();
    void theSystemClockCallsFromTheLoopUnlessCancelled();
    void clearWebArchives_data();
    void clearWebArchives();
    void failedArchiveDeletionEndsTheRestore();
    void logoutLeavesNothingOfTheStudent();
    void theSearchEngineIsThePortalsLearningEnvironment();

private:
    // Two archives inside the archive folder: "a", a folder, which cannot be deleted as a file,
    // then "b", the file `file`.
    QMap<QString, WebArchiveModel> folderThenFile(QString* file);

    // The folder that WEB_ARCHIVE_DIR points to; files in it stay from one test to the next.
    QTemporaryDir m_archives;
    QTemporaryDir m_elsewhere;
};

void TstBrowserModel::initTestCase()
{
    LogCapture::install();
    // Turns on the debug level of the app's log categories, as a failed restore is reported in a
    // debug line.
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    QVERIFY(m_archives.isValid() && m_elsewhere.isValid());
    WEB_ARCHIVE_DIR = m_archives.path();
}

QMap<QString, WebArchiveModel> TstBrowserModel::folderThenFile(QString* file)
{
    const QDir folder(m_archives.path());
    folder.mkpath(u"folder/inner"_s);
    *file = folder.filePath(u"kept.mht"_s);
    writeFile(*file);
    WebArchiveModel first;
    first.path = folder.filePath(u"folder"_s);
    WebArchiveModel second;
    second.path = *file;
    // A QMap runs in key order, so a loop over the archives meets the folder "a" before the file
    // "b".
    return { { u"a"_s, first }, { u"b"_s, second } };
}

// Runs before every test and before each row of a data-driven one, so no row sees a record or a
// log line left by another.
void TstBrowserModel::init()
{
    store().remove(PreferenceKeys::browser);
    LogCapture::clear();
}

void TstBrowserModel::recordKeepsItsMemberOrder()
{
    BrowserModel model;
    fillExample(model);
    QCOMPARE(model.toMap().toJson(), exampleRecord());
    // What is written is that text, and it reads back as JSON.
    QCoro::waitFor(model.flush());
    QCOMPARE(storedRecord(), exampleRecord());
    QVERIFY(storedObject().contains(u"currentWebViewModel"_s));
}

void TstBrowserModel::restoredRecordWritesTheSameText()
{
    store().setString(PreferenceKeys::browser, QString::fromUtf8(exampleRecord()));
    BrowserModel model;
    QCoro::waitFor(model.restore());
    QCOMPARE(model.webViewTabs().size(), 2);
    QCOMPARE(model.currentTabIndex(), 0);
    QVERIFY(model.getSettings().homePageEnabled);
    // The screenshot is not read back.
    QByteArray expected = exampleRecord();
    // With the screenshot's bytes turned to null, everything else has to come back and be written
    // again exactly as it was.
    expected.replace("\"screenshot\":[0,127,255]", "\"screenshot\":null");
    QCOMPARE(model.toMap().toJson(), expected);
}

// The rows fall into three outcomes. Without a JSON object to read, the model keeps what it had:
// one tab, current 0, one favourite. A readable record replaces everything, and {} therefore
// leaves nothing. A record with a faulty member ends with nothing as well, neither the old content
// nor the good parts of the new, and one log line gives the path of that member.
void TstBrowserModel::restore_data()
{
    QTest::addColumn<QByteArray>("stored"); // empty: no value at all
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("favorites");
    QTest::addColumn<QString>("failedMember"); // named in the debug line of a failed restore

    // The model holds one tab and one favourite before each restore.
    const QStringList before { u"https://before.example/"_s };
    const QStringList abc { u"https://a.example/"_s, u"https://b.example/"_s, u"https://c.example/"_s };
    QTest::newRow("no value") << QByteArray() << before << 0 << 1 << QString();
    QTest::newRow("not JSON") << QByteArray("{\"favorites\": [") << before << 0 << 1 << QString();
    QTest::newRow("an array") << QByteArray("[]") << before << 0 << 1 << QString();
    QTest::newRow("empty object") << QByteArray("{}") << QStringList() << -1 << 0 << QString();

    // Tabs are put in the order of their stored indexes: c 2, a 0, b 1 gives a, b, c.
    QTest::newRow("indexes 2, 0, 1") << text(threeTabs(1)) << abc << 1 << 0 << QString();
    // A current index outside 0 to 2, or none at all, falls back to the last tab: 7, -1 and an
    // absent value each give 2.
    QTest::newRow("current 7 of three") << text(threeTabs(7)) << abc << 2 << 0 << QString();
    QTest::newRow("current -1 of three") << text(threeTabs(-1)) << abc << 2 << 0 << QString();
    QTest::newRow("current absent") << text(threeTabs(QJsonValue::Undefined)) << abc << 2 << 0 << QString();

    const QJsonObject favorite { { u"url"_s, u"https://fav.example/"_s }, { u"title"_s, u"Fav"_s },
        { u"favicon"_s, QJsonObject { { u"url"_s, u"https://fav.example/i.png"_s }, { u"rel"_s, u"icon"_s } } } };
    // The favourite in this record is good, yet it is not kept either: one member missing from a
    // tab fails the whole restore.
    QJsonObject tab = storedTab(u"https://a.example/"_s, 0);
    tab.remove(u"progress"_s);
    QTest::newRow("a tab without progress")
        << text({ { u"favorites"_s, QJsonArray { favorite } }, { u"webViewTabs"_s, QJsonArray { tab } } })
        << QStringList() << -1 << 0 << u"webViewTabs[0].progress"_s;
    // With two tabs an index is needed to order them, so its absence is an error; in the next row
    // a lone tab does without and becomes tab 0.
    QTest::newRow("two tabs, one without index") << text({ { u"favorites"_s, QJsonArray { favorite } },
        { u"webViewTabs"_s,
            QJsonArray { storedTab(u"https://a.example/"_s, 0), storedTab(u"https://b.example/"_s, {}) } } })
                                                 << QStringList() << -1 << 0 << u"webViewTabs[1].tabIndex"_s;
    QTest::newRow("one tab without index") << text({ { u"favorites"_s, QJsonArray { favorite } },
        { u"webViewTabs"_s, QJsonArray { storedTab(u"https://a.example/"_s, {}) } } })
                                           << QStringList { u"https://a.example/"_s } << 0 << 1 << QString();

    const QJsonObject settings { { u"searchEngineIndex"_s, 0 }, { u"homePageEnabled"_s, u"yes"_s },
        { u"customUrlHomePage"_s, QString() }, { u"debuggingEnabled"_s, false } };
    QTest::newRow("settings of a wrong type")
        << text({ { u"favorites"_s, QJsonArray { favorite } }, { u"settings"_s, settings } }) << QStringList() << -1
        << 0 << u"settings.homePageEnabled"_s;
    QTest::newRow("settings not an object")
        << text({ { u"settings"_s, u"light"_s } }) << QStringList() << -1 << 0 << u"settings"_s;
    QJsonObject iconless = favorite;
    iconless.insert(u"favicon"_s, QJsonObject { { u"rel"_s, u"icon"_s } });
    QTest::newRow("a favicon without url") << text({ { u"favorites"_s, QJsonArray { iconless } },
        { u"webViewTabs"_s, QJsonArray { storedTab(u"https://a.example/"_s, 0) } } })
                                           << QStringList() << -1 << 0 << u"favorites[0].favicon.url"_s;
    QTest::newRow("an archive without timestamp") << text(
        { { u"webArchives"_s, QJsonObject { { u"k"_s, QJsonObject { { u"url"_s, u"https://x.example/"_s } } } } },
            { u"webViewTabs"_s, QJsonArray { storedTab(u"https://a.example/"_s, 0) } } })
                                                  << QStringList() << -1 << 0 << u"webArchives.k.timestamp"_s;
}

void TstBrowserModel::restore()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, tabs);
    QFETCH(int, current);
    QFETCH(int, favorites);
    QFETCH(QString, failedMember);

    BrowserModel model;
    model.addTab(tabAt(u"https://before.example/"_s));
    model.addFavorites({ FavoriteModel { QUrl(u"https://kept.example/"_s), std::nullopt, std::nullopt } });
    if (!stored.isEmpty())
        store().setString(PreferenceKeys::browser, QString::fromUtf8(stored));

    QCoro::waitFor(model.restore());
    drainEvents();

    QCOMPARE(tabUrls(model), tabs);
    QVERIFY(numberedInOrder(model));
    QCOMPARE(model.currentTabIndex(), current);
    QCOMPARE(model.favorites().size(), favorites);
    const WebViewModel& shown = model.currentWebViewModel();
    QCOMPARE(shown.url() ? shown.url()->toString() : QString(), current >= 0 ? tabs.at(current) : QString());
    const QStringList failures = LogCapture::linesContaining({ u"browser state not restored"_s });
    if (failedMember.isEmpty()) {
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    } else {
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().contains(failedMember), qPrintable(failures.first()));
    }
}

// In each row the last remaining tab becomes current. Closing tab 0 of a, b, c while c is shown
// leaves b, c, and c moves from index 2 to 1; closing the only tab gives -1.
void TstBrowserModel::closeTab_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<int>("shownBefore");
    QTest::addColumn<int>("closed");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("current");

    const QStringList three { u"https://a.example/"_s, u"https://b.example/"_s, u"https://c.example/"_s };
    QTest::newRow("tab 0 of three") << three << 2 << 0
                                    << QStringList { u"https://b.example/"_s, u"https://c.example/"_s } << 1;
    // The last tab becomes current, not a neighbour of the closed one.
    QTest::newRow("tab 1 of three, tab 0 shown")
        << three << 0 << 1 << QStringList { u"https://a.example/"_s, u"https://c.example/"_s } << 1;
    QTest::newRow("the only tab") << QStringList { u"https://a.example/"_s } << 0 << 0 << QStringList() << -1;
}

void TstBrowserModel::closeTab()
{
    QFETCH(QStringList, open);
    QFETCH(int, shownBefore);
    QFETCH(int, closed);
    QFETCH(QStringList, left);
    QFETCH(int, current);

    BrowserModel model;
    for (const QString& url : open)
        model.addTab(tabAt(url));
    model.showTab(shownBefore);
    // Taken before the tab is closed, since afterwards this index means another tab or none; the
    // QPointer turns null when the object is deleted.
    QPointer<WebViewModel> gone = model.webViewTabs().at(closed);

    QCOMPARE(notificationsOf(model, [&] { model.closeTab(closed); }), 1);

    QCOMPARE(tabUrls(model), left);
    QVERIFY(numberedInOrder(model));
    QCOMPARE(model.currentTabIndex(), current);
    const WebViewModel& shown = model.currentWebViewModel();
    if (current < 0) {
        QCOMPARE(shown.url(), std::nullopt);
        QCOMPARE(shown.tabIndex(), std::nullopt);
    } else {
        QCOMPARE(shown.url(), QUrl(left.at(current)));
        QCOMPARE(shown.tabIndex(), current);
    }
    // The model owned the tab's record: it goes with the next turn of the event loop.
    QVERIFY(gone);
    drainEvents();
    QVERIFY(!gone);
}

void TstBrowserModel::showTabMirrorsThePageButNotItsScreenshot()
{
    BrowserModel model;
    WebViewModelValues values;
    values.settings = QJsonObject { { u"javaScriptEnabled"_s, false } };
    values.windowId = 7;
    values.isSecure = true;
    auto tab = tabAt(u"https://a.example/"_s, values);
    tab->setTitle(u"A"_s);
    tab->setScreenshot(QByteArray("jpeg"));
    model.addTab(std::move(tab));
    // Makes b the current tab; otherwise showing tab 0 would change nothing and send nothing.
    model.addTab(tabAt(u"https://b.example/"_s));

    // Listens to the mirror, not to the browser model. Copying the values through one setter each
    // could notify several times for one switch of tab.
    const int heard = notificationsOf(model.currentWebViewModel(), [&] { model.showTab(0); });
    const WebViewModel& shown = model.currentWebViewModel();
    QCOMPARE(heard, 1); // one copy, one notification
    QCOMPARE(shown.url(), QUrl(u"https://a.example/"_s));
    QCOMPARE(shown.title(), u"A"_s);
    QCOMPARE(shown.tabIndex(), 0);
    QVERIFY(shown.isSecure());
    QCOMPARE(shown.settings(), values.settings);
    QCOMPARE(shown.screenshot(), std::nullopt);
    QCOMPARE(shown.windowId(), std::nullopt);
    // Showing the tab that is current already changes nothing.
    QCOMPARE(notificationsOf(model, [&] { model.showTab(0); }), 0);
}

void TstBrowserModel::closeAllTabsIsHeardAfterTheEvent()
{
    BrowserModel model;
    model.addTab(tabAt(u"https://a.example/"_s));
    model.addTab(tabAt(u"https://b.example/"_s));
    model.setShowTabScroller(true);
    QSignalSpy heard(&model, &platform::ChangeNotifier::changed);

    // The tabs go at once and the notification is queued: a caller can read the new state straight
    // away, while listeners hear of it after the current event.
    model.closeAllTabs();
    QVERIFY(model.webViewTabs().isEmpty());
    QCOMPARE(model.currentTabIndex(), -1);
    QCOMPARE(model.currentWebViewModel().url(), std::nullopt);
    QCOMPARE(heard.count(), 0);
    drainEvents();
    QCOMPARE(heard.count(), 1);
    QVERIFY(model.showTabScroller()); // the switcher's flag is the screen's to change
}

// A save at least 400 ms after the previous request, or after the model was made, is written
// without delay. A sooner one waits 500 ms, and a further request within that time starts the wait
// again: with 1000, 1100 and 1200 the first is written at 1000 and the last at 1200 + 500 = 1700.
// The gap counts from the last request, not the last write: in the burst, 1600 is 600 ms after the
// write at 1000 but 300 ms after the request at 1300, so it still waits.
void TstBrowserModel::saveDebounce_data()
{
    QTest::addColumn<QList<int>>("requests"); // milliseconds after the model was made
    QTest::addColumn<QList<int>>("writes");

    QTest::newRow("three 100 ms apart after a quiet second")
        << QList<int> { 1000, 1100, 1200 } << QList<int> { 1000, 1700 };
    QTest::newRow("one a second after another") << QList<int> { 1000, 2000 } << QList<int> { 1000, 2000 };
    QTest::newRow("one within 400 ms of construction") << QList<int> { 100 } << QList<int> { 600 };
    QTest::newRow("a burst keeps putting the write off")
        << QList<int> { 1000, 1300, 1600, 1900 } << QList<int> { 1000, 2400 };
    QTest::newRow("the 400 ms mark is quiet") << QList<int> { 1000, 1400 } << QList<int> { 1000, 1400 };
}

void TstBrowserModel::saveDebounce()
{
    QFETCH(QList<int>, requests);
    QFETCH(QList<int>, writes);

    platform::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    BrowserModel model(clock);
    QList<int> written;
    const int end = requests.last() + 1000;
    for (int at = 0; at <= end; at += 100) {
        if (at > 0)
            clock.advance(100ms);
        if (requests.contains(at))
            model.save();
        // Even a write that is due at once is made from the event loop, so the loop has to run
        // before the store is looked at.
        drainEvents();
        // The record is taken out once seen, so a value found at a later step is a new write.
        // Times are known to the 100 ms step, which fits the rows' numbers.
        if (store().contains(PreferenceKeys::browser)) {
            written << at;
            store().remove(PreferenceKeys::browser);
        }
    }
    QCOMPARE(written, writes);
}

void TstBrowserModel::saveThenCloseAllTabsInOneEventStoresNoTab()
{
    platform::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    BrowserModel model(clock);
    model.addTab(tabAt(u"https://a.example/"_s));
    // Moves past the first 400 ms, so that the save below is due at once instead of 500 ms later.
    clock.advance(1s);

    // What the exit to the dashboard does in one event.
    model.save();
    model.closeAllTabs();
    // save() has only queued the write. The record is made when the write runs, after
    // closeAllTabs() in the same event, and so has no tab.
    QVERIFY(!store().contains(PreferenceKeys::browser));
    drainEvents();

    const QJsonObject record = storedObject();
    QCOMPARE(record.value(u"webViewTabs"_s).toArray().size(), 0);
    // This tells a written record from a missing one, where the member would read as 0.
    QCOMPARE(record.value(u"currentTabIndex"_s).toInt(), -1);
    QCOMPARE(record.value(u"currentWebViewModel"_s).toObject().value(u"url"_s), QJsonValue(QJsonValue::Null));
}

// The save timer of a running program: a pending save that a newer request replaces must not
// write as well, and a call may drop its own handle while it runs (the delayed save does).
void TstBrowserModel::theSystemClockCallsFromTheLoopUnlessCancelled()
{
    platform::Clock& clock = platform::Clock::system();
    QStringList ran;
    auto kept = clock.callAfter(0ms, [&ran] { ran << u"kept"_s; });
    auto dropped = clock.callAfter(0ms, [&ran] { ran << u"dropped"_s; });
    std::unique_ptr<platform::ScheduledCall> own;
    own = clock.callAfter(0ms, [&ran, &own] {
        // The callback still uses its captures after dropping the handle, so destroying the handle
        // must not destroy the callback that is running.
        own.reset();
        ran << u"own"_s;
    });
    QVERIFY(ran.isEmpty()); // from the event loop, never inside callAfter
    dropped.reset();

    // Waits in the event loop until both have run in the order asked for; a "dropped" entry
    // between them would keep the lists from ever matching.
    QTRY_COMPARE(ran, (QStringList { u"kept"_s, u"own"_s }));
    QVERIFY(!own);
}

// A file is deleted only when it really lies in the archive folder, whatever its path looks like.
// `deleted` is what should happen to the file that the test watches.
void TstBrowserModel::clearWebArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("a file inside") << u"inside"_s << true;
    QTest::newRow("a file elsewhere") << u"outside"_s << false;
    QTest::newRow("a link inside to a file elsewhere") << u"link"_s << false;
    QTest::newRow("a path inside climbing out") << u"climbing"_s << false;
    QTest::newRow("a missing file") << u"missing"_s << false;
}

void TstBrowserModel::clearWebArchives()
{
    QFETCH(QString, kind);
    QFETCH(bool, deleted);

    const QString inside = QDir(m_archives.path()).filePath(u"page.mht"_s);
    const QString outside = QDir(m_elsewhere.path()).filePath(u"notes.txt"_s);
    QVERIFY(writeFile(inside) && writeFile(outside));
    const QString link = QDir(m_archives.path()).filePath(u"link.mht"_s);
    // QFile::link() does not replace an existing name, and the link of the previous row is still
    // there.
    QFile::remove(link);
    QVERIFY(QFile::link(outside, link));

    QString path;
    QString watched; // the file that must be gone or kept
    if (kind == u"inside"_s) {
        path = watched = inside;
    } else if (kind == u"outside"_s) {
        path = watched = outside;
    } else if (kind == u"link"_s) {
        path = link;
        watched = outside;
    } else if (kind == u"climbing"_s) {
        // The path starts with the archive folder but climbs to its sibling: both temporary
        // folders are made in the system's temporary directory. A plain comparison of prefixes
        // would take it for a file inside.
        path = m_archives.path() + u"/../"_s + QFileInfo(m_elsewhere.path()).fileName() + u"/notes.txt"_s;
        watched = outside;
    } else {
        path = QDir(m_archives.path()).filePath(u"gone.mht"_s);
    }

    BrowserModel model;
    WebArchiveModel archive;
    archive.path = path;
    archive.timestamp = QDateTime::currentDateTime();
    WebArchiveModel pathless;
    model.addWebArchives({ { u"a"_s, archive }, { u"b"_s, pathless } });

    // True in every row: a file that was left alone or already missing is no failure, and its
    // archive is still forgotten, as is the one without a path.
    QVERIFY(model.clearWebArchives());
    QVERIFY(model.webArchives().isEmpty());
    if (!watched.isEmpty())
        QCOMPARE(QFileInfo::exists(watched), !deleted);
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(QFileInfo(link).isSymLink()); // only forgotten, not deleted
    // Nothing of where the files are reaches the log.
    QVERIFY(LogCapture::linesContaining({ path, m_archives.path(), m_elsewhere.path() }).isEmpty());
}

void TstBrowserModel::failedArchiveDeletionEndsTheRestore()
{
    BrowserModel model;
    QString kept;
    model.addWebArchives(folderThenFile(&kept));
    model.addTab(tabAt(u"https://before.example/"_s));
    // A good record of three tabs, so an empty model at the end shows that the restore stopped,
    // not that there was nothing to read.
    store().setString(PreferenceKeys::browser, QString::fromUtf8(text(threeTabs(0))));

    QCoro::waitFor(model.restore());
    drainEvents();

    // The tabs were closed before the archives; after the failure nothing came back.
    QVERIFY(model.webViewTabs().isEmpty());
    // "a" is forgotten although its folder could not be deleted; "b" was not reached, so both its
    // entry and its file remain.
    QCOMPARE(QStringList(model.webArchives().keys()), QStringList { u"b"_s });
    QVERIFY(QFileInfo::exists(kept));
}

void TstBrowserModel::logoutLeavesNothingOfTheStudent()
{
    platform::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    BrowserModel model(clock);
    fillExample(model);
    QString second;
    // Deletion fails on the folder "a" and, unlike in a restore, has to go on to "b".
    model.addWebArchives(folderThenFile(&second));
    model.save(); // within the quiet period: a write is pending

    model.clearSessionData();

    // Written at once, without waiting for the event loop.
    const QJsonObject record = storedObject();
    QCOMPARE(record.value(u"webViewTabs"_s).toArray().size(), 0);
    QCOMPARE(record.value(u"favorites"_s).toArray().size(), 0);
    QCOMPARE(record.value(u"webArchives"_s).toObject().size(), 0);
    QCOMPARE(record.value(u"currentTabIndex"_s).toInt(), -1);
    QCOMPARE(record.value(u"settings"_s).toObject().value(u"homePageEnabled"_s).toBool(), true);
    QVERIFY(!storedRecord().contains("vle.example"));
    // A failed deletion does not keep the rest: every archive is forgotten, inside files deleted.
    QVERIFY(!QFileInfo::exists(second));
    const WebViewModel& shown = model.currentWebViewModel();
    QCOMPARE(shown.url(), std::nullopt);
    QCOMPARE(shown.settings(), std::nullopt);
    QVERIFY(shown.javaScriptConsoleHistory().isEmpty());

    // The pending write of before does not bring anything back.
    store().remove(PreferenceKeys::browser);
    // Passes the 500 ms the pending save would have waited; with the record removed first, any
    // late write would show.
    clock.advance(1s);
    drainEvents();
    QVERIFY(!store().contains(PreferenceKeys::browser));
}

// Its address is the portal's learning-environment page, on the www form of the portal's host.
void TstBrowserModel::theSearchEngineIsThePortalsLearningEnvironment()
{
    // Works whether or not the portal's address has www: it is taken off for PORTAL_HOST and put
    // back once for the engine's address.
    QString host = QUrl(BuildSettings::PORTAL_URL()).host();
    host.remove(QRegularExpression(u"^www\\."_s));
    QCOMPARE(BuildSettings::PORTAL_HOST(), host);
    const SearchEngineModel engine = BrowserSettings().searchEngine;
    QCOMPARE(engine.name, u"Google"_s);
    QCOMPARE(engine.url, QUrl(u"https://www."_s + host + u"/vle/"_s));
    QCOMPARE(engine.searchUrl, QString());
}

QTEST_MAIN(TstBrowserModel)
#include "tst_browser_model.moc"
