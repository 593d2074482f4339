/*
 * Keeps the browser's tabs, favourites, archives and settings in memory and moves them to and from
 * one stored JSON text. A change to the tabs goes through the list first, then showCurrentTab
 * copies the current tab into the mirror model, and only then are listeners told, so they find
 * both in step. Writing runs from save, which spaces out bursts, through flush, which waits one
 * event, to writeRecord. Reading runs the other way: restore clears the state, readRecord parses
 * everything into a Record, and the add methods apply it only if no member was bad.
 */
#include "app/providers/vle/browser_model.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

#include <QCoroTimer>

#include <algorithm>
#include <chrono>

#include "app/main.h"
#include "app/providers/vle/web_view_model.h"
#include "core/data/preference_keys.h"
#include "core/models/json_reader.h"
#include "platform/storage/inside_folder.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcBrowser, "velmora.browser")

namespace {

// Must stay shorter than kSaveDelay. The timer calls save() again, which measures the gap since
// the last request: 500 ms passes the 400 ms test and writes, while a delay below the quiet period
// would make each call only set the next timer.
constexpr auto kQuietPeriod = 400ms;
constexpr auto kSaveDelay = 500ms;

// A list member of the record: none when missing or null, else every element read as a T.
template <class T> std::optional<QList<T>> recordsOf(JsonReader& reader, const QString& key)
{
    const QJsonValue value = reader.value(key);
    if (value.isNull() || value.isUndefined())
        return QList<T>();
    if (!value.isArray()) {
        // The failure is remembered by the reader. readRecord puts an empty list in its place,
        // carries on and refuses the whole record at its final check.
        reader.fail(key, u"expected a list, found "_s + jsonKindName(value));
        return std::nullopt;
    }
    return reader.records<T>(key, value.toArray());
}

}

// What a stored record holds, read whole before any of it is applied.
struct BrowserModel::Record {
    QList<FavoriteModel> favorites;
    QMap<QString, WebArchiveModel> archives;
    BrowserSettings settings;
    std::vector<std::unique_ptr<WebViewModel>> tabs; // in the order of their stored tab index
    // None when the record names no current tab; restore then stays on the last one.
    std::optional<qint64> currentTabIndex;
};

// The clock is kept by reference and must outlive the model. The last request counts from
// construction, so a save within the first 400 ms is delayed like one in a burst.
BrowserModel::BrowserModel(platform::Clock& clock, QObject* parent)
    : platform::ChangeNotifier(parent)
    , m_clock(clock)
    , m_currentWebViewModel(std::make_unique<WebViewModel>())
    , m_lastSaveRequest(clock.now())
{ }

// The list holds bare pointers that appendTab took out of their unique_ptr, so they are freed
// here. Closed tabs have already left the list and are not deleted twice.
BrowserModel::~BrowserModel()
{
    qDeleteAll(m_webViewTabs);
}

WebViewModel* BrowserModel::currentTab() const
{
    const bool any = m_currentTabIndex >= 0 && m_currentTabIndex < m_webViewTabs.size();
    return any ? m_webViewTabs.at(m_currentTabIndex) : nullptr;
}

void BrowserModel::setShowTabScroller(bool show)
{
    if (m_showTabScroller == show)
        return;
    m_showTabScroller = show;
    notifyListeners();
}

void BrowserModel::updateSettings(const BrowserSettings& settings)
{
    m_settings = settings;
    notifyListeners();
}

// Takes ownership, and gives the tab its index only once it is in the list, so whoever hears the
// tab's own notification finds it there. The current index, the mirror and the model's listeners
// are left to the caller.
void BrowserModel::appendTab(std::unique_ptr<WebViewModel> tab)
{
    const int index = int(m_webViewTabs.size());
    WebViewModel* added = tab.release();
    m_webViewTabs.append(added);
    added->setTabIndex(index);
}

void BrowserModel::addTab(std::unique_ptr<WebViewModel> tab)
{
    appendTab(std::move(tab));
    m_currentTabIndex = int(m_webViewTabs.size()) - 1;
    showCurrentTab();
    notifyListeners();
}

void BrowserModel::addTabs(std::vector<std::unique_ptr<WebViewModel>> tabs)
{
    const bool any = !tabs.empty();
    for (auto& tab : tabs)
        appendTab(std::move(tab));
    // With no tab in the list this gives 0 - 1 = -1, the value for no current tab.
    m_currentTabIndex = int(m_webViewTabs.size()) - 1;
    if (any)
        showCurrentTab();
    notifyListeners();
}

void BrowserModel::closeTab(int index)
{
    if (index < 0 || index >= m_webViewTabs.size()) {
        qCWarning(lcBrowser) << "[BrowserModel] no tab" << index << "to close";
        return;
    }
    // Later: the close may come from the tab's own page.
    m_webViewTabs.takeAt(index)->deleteLater();
    // With 4 tabs and index 1 closed, 3 remain and the current index becomes 2, whichever tab was
    // current before. Closing the only tab gives -1, which blanks the mirror below.
    m_currentTabIndex = int(m_webViewTabs.size()) - 1;
    // The tabs behind the gap move down by one: in the same example the old tabs 2 and 3 become 1
    // and 2. This comes before showCurrentTab, because the mirror copies the tab's index too.
    for (int i = index; i < m_webViewTabs.size(); ++i)
        m_webViewTabs.at(i)->setTabIndex(i);
    showCurrentTab();
    notifyListeners();
}

// Leaves the mirror as it was and tells nobody; closeAllTabs and clearSessionData each deal with
// the mirror in their own way. The records live on until the event loop deletes them, but the list
// is empty at once.
void BrowserModel::removeAllTabs()
{
    for (WebViewModel* tab : std::as_const(m_webViewTabs))
        tab->deleteLater();
    m_webViewTabs.clear();
    m_currentTabIndex = -1;
}

void BrowserModel::closeAllTabs()
{
    removeAllTabs();
    showCurrentTab();
    // Heard after the current event: a screen that closes the tabs while it goes away must not
    // be rebuilt in the middle of that.
    QMetaObject::invokeMethod(this, &BrowserModel::notifyListeners, Qt::QueuedConnection);
}

void BrowserModel::showTab(int index)
{
    // Comes before the range check, so asking for -1 while there is no tab is quietly ignored,
    // without a warning.
    if (index == m_currentTabIndex)
        return;
    if (index < 0 || index >= m_webViewTabs.size()) {
        qCWarning(lcBrowser) << "[BrowserModel] no tab" << index << "to show";
        return;
    }
    m_currentTabIndex = index;
    showCurrentTab();
    notifyListeners();
}

// Copies in one direction, from the tab to the mirror, with a single notification from the mirror.
// The index must be -1 or valid by now. The mirror object itself is never replaced, so references
// from currentWebViewModel() stay good.
void BrowserModel::showCurrentTab()
{
    if (m_currentTabIndex < 0) {
        const WebViewModel blank;
        m_currentWebViewModel->updateWithValue(blank);
    } else {
        m_currentWebViewModel->updateWithValue(*m_webViewTabs.at(m_currentTabIndex));
    }
}

// Appends without looking for duplicates, which is why restore clears the list first.
void BrowserModel::addFavorites(const QList<FavoriteModel>& favorites)
{
    m_favorites.append(favorites);
    notifyListeners();
}

void BrowserModel::clearFavorites()
{
    m_favorites.clear();
    notifyListeners();
}

void BrowserModel::addWebArchives(const QMap<QString, WebArchiveModel>& archives)
{
    // An archive under a key already present replaces the old entry; the file of the old one is
    // not touched.
    m_webArchives.insert(archives);
    notifyListeners();
}

bool BrowserModel::clearWebArchives()
{
    // Listeners are told even after a failure, since the archives up to and including the failed
    // one are already forgotten.
    const bool whole = removeArchives(OnFailedDeletion::Stop);
    notifyListeners();
    return whole;
}

// Answers false if a file could not be deleted; the rule decides only whether the rest is still
// handled. With archives a, b and c, where b's file resists, Stop leaves c in the map and GoOn
// leaves nothing, and both answer false. An archive without a path is simply forgotten.
bool BrowserModel::removeArchives(OnFailedDeletion rule)
{
    bool whole = true;
    for (auto it = m_webArchives.begin(); it != m_webArchives.end();) {
        bool failed = false;
        if (const std::optional<QString>& path = it->path) {
            // The path comes from the stored record, which anything on this computer running as
            // the student could have edited: only our own folder's files are ours to delete.
            if (!QFileInfo::exists(*path)) {
                qCDebug(lcBrowser) << "[BrowserModel] an archive whose file is gone is forgotten";
            } else if (!platform::isInsideFolder(*path, WEB_ARCHIVE_DIR)) {
                qCDebug(lcBrowser)
                    << "[BrowserModel] an archive outside the archive folder is forgotten, its file kept";
            } else if (!QFile::remove(*path)) {
                qCDebug(lcBrowser) << "[BrowserModel] an archive file could not be deleted";
                failed = true;
            }
        }
        // `path` refers into this entry, so the erase must follow its last use. The returned
        // iterator is the step to the next entry, which is why the loop header has none.
        it = m_webArchives.erase(it);
        if (failed) {
            whole = false;
            if (rule == OnFailedDeletion::Stop)
                break;
        }
    }
    return whole;
}

// After a long quiet, a request at 0 ms goes straight to flush. One at 100 ms sets the timer for
// 600 ms, and another at 300 ms replaces it with one for 800 ms. The call at 800 ms finds a gap of
// 500 ms and writes.
QCoro::Task<> BrowserModel::save()
{
    m_saveTimer.reset();
    const QDateTime now = m_clock.now();
    // A clock that was set back gives a negative gap, which counts as not quiet: the save is
    // delayed, not lost.
    const bool quiet = m_lastSaveRequest.msecsTo(now) >= std::chrono::milliseconds(kQuietPeriod).count();
    m_lastSaveRequest = now;
    if (!quiet) {
        // Expires after the quiet period, so that call writes.
        m_saveTimer = m_clock.callAfter(kSaveDelay, [this] { save(); });
        co_return;
    }
    co_await flush();
}

QCoro::Task<> BrowserModel::flush()
{
    // The store answers at once, so the record is built one event later: a caller that asks for a
    // save and then closes every tab in the same event (the exit to the dashboard) stores no tab.
    QPointer<BrowserModel> self(this);
    // A count and not a flag, as several flushes can wait at the same time. writePendingSave reads
    // it to learn whether a write is still due.
    ++m_flushesWaiting;
    co_await QCoro::sleepFor(0ms);
    // The model may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self)
        co_return;
    --m_flushesWaiting;
    writeRecord();
}

// A waiting flush is not called off: should its event still come, it writes the record once more
// from the state of that moment.
void BrowserModel::writePendingSave()
{
    if (!m_saveTimer && m_flushesWaiting == 0)
        return;
    m_saveTimer.reset();
    writeRecord();
}

void BrowserModel::writeRecord()
{
    const QString text = QString::fromUtf8(toMap().toJson());
    if (!platform::PreferenceStore::instance().setString(PreferenceKeys::browser, text))
        qCDebug(lcBrowser) << "[BrowserModel] the browser state did not reach the disk";
}

OrderedJson BrowserModel::toMap() const
{
    OrderedJson favorites = OrderedJson::array();
    for (const FavoriteModel& favorite : m_favorites)
        favorites.append(favorite.toMap());
    OrderedJson tabs = OrderedJson::array();
    for (const WebViewModel* tab : m_webViewTabs)
        tabs.append(tab->toMap());
    OrderedJson archives = OrderedJson::object();
    // QMap iterates in key order, so the archives are written sorted by key.
    for (auto it = m_webArchives.begin(); it != m_webArchives.end(); ++it)
        archives.insert(it.key(), it->toMap());
    return OrderedJson::object()
        .insert(u"favorites"_s, favorites)
        .insert(u"webViewTabs"_s, tabs)
        .insert(u"webArchives"_s, archives)
        .insert(u"currentTabIndex"_s, m_currentTabIndex)
        .insert(u"settings"_s, m_settings.toMap())
        .insert(u"currentWebViewModel"_s, m_currentWebViewModel->toMap());
}

// Problems collect in the reader and are judged once, near the end; until then the fallback values
// only let the reading go on. The stored "currentWebViewModel" is not read, as the mirror is
// filled again from the current tab.
std::optional<BrowserModel::Record> BrowserModel::readRecord(const QJsonObject& json, QString* error)
{
    JsonReader reader(json);
    Record record;
    record.favorites = recordsOf<FavoriteModel>(reader, u"favorites"_s).value_or(QList<FavoriteModel>());

    const QJsonObject archives = reader.object(u"webArchives"_s).value_or(QJsonObject());
    for (auto it = archives.begin(); it != archives.end() && !reader.failed(); ++it) {
        // Names the place for the error message, here the map's key after a dot; tabs use their
        // position, such as webViewTabs[2].
        const QString name = u"webArchives."_s + it.key();
        if (!it->isObject()) {
            reader.fail(name, u"expected an object, found "_s + jsonKindName(*it));
        } else {
            QString problem;
            if (auto archive = WebArchiveModel::fromJson(it->toObject(), &problem))
                record.archives.insert(it.key(), *archive);
            else
                reader.failWithin(name, problem);
        }
    }

    if (auto settings = reader.recordUnlessNull<BrowserSettings>(u"settings"_s))
        record.settings = std::move(*settings);

    const QJsonValue tabs = reader.value(u"webViewTabs"_s);
    if (!tabs.isNull() && !tabs.isUndefined() && !tabs.isArray())
        reader.fail(u"webViewTabs"_s, u"expected a list, found "_s + jsonKindName(tabs));
    // Anything but an array converts to an empty one, so after the failure above the loop does not
    // run.
    const QJsonArray tabList = tabs.toArray();
    for (qsizetype i = 0; i < tabList.size() && !reader.failed(); ++i) {
        const QString name = u"webViewTabs["_s + QString::number(i) + u']';
        QString problem;
        std::unique_ptr<WebViewModel> model;
        if (!tabList.at(i).isObject())
            reader.fail(name, u"expected an object, found "_s + jsonKindName(tabList.at(i)));
        else if (!(model = WebViewModel::fromMap(tabList.at(i).toObject(), &problem)))
            reader.failWithin(name, problem);
        // One tab needs no place in an order; of several, each must say where it stood.
        else if (tabList.size() > 1 && !model->tabIndex())
            reader.fail(name + u".tabIndex"_s, u"missing"_s);
        else
            record.tabs.push_back(std::move(model));
    }
    // The stored index serves only for the order, since appendTab numbers the tabs afresh. Tabs
    // stored with 5, 0 and 5 come out as 0, 5, 5 and are renumbered 0, 1, 2; the two equal ones
    // keep their order in the list.
    std::stable_sort(record.tabs.begin(), record.tabs.end(),
        [](const auto& a, const auto& b) { return a->tabIndex().value_or(0) < b->tabIndex().value_or(0); });

    record.currentTabIndex = reader.integer(u"currentTabIndex"_s);
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return record;
}

QCoro::Task<> BrowserModel::restore()
{
    const std::optional<QString> text = platform::PreferenceStore::instance().getString(PreferenceKeys::browser);
    if (!text)
        co_return;
    // Text that does not parse gives a null document, which fails the next test before any state
    // has been cleared.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) {
        qCDebug(lcBrowser) << "[BrowserModel] the stored browser state is not a JSON object";
        co_return;
    }
    clearFavorites();
    closeAllTabs();
    if (!clearWebArchives()) {
        qCDebug(lcBrowser) << "[BrowserModel] browser state not restored: an archive file could not be deleted";
        co_return;
    }
    QString error;
    std::optional<Record> record = readRecord(document.object(), &error);
    if (!record) {
        qCDebug(lcBrowser).noquote() << u"[BrowserModel] browser state not restored: "_s + error;
        co_return;
    }
    addFavorites(record->favorites);
    addWebArchives(record->archives);
    updateSettings(record->settings);
    addTabs(std::move(record->tabs));
    // With 3 tabs, a stored index of 5 is cut to 2. A missing one falls back to the last tab,
    // which addTabs has just made current, and a negative one leaves that tab current too. The
    // comparison is done in 64 bits, so a huge stored number is cut before it is narrowed to int.
    const qint64 wanted
        = std::min<qint64>(record->currentTabIndex.value_or(m_currentTabIndex), qint64(m_webViewTabs.size()) - 1);
    if (wanted >= 0)
        showTab(int(wanted));
}

void BrowserModel::clearSessionData()
{
    // The write at the end covers whatever a delayed save was meant to store.
    m_saveTimer.reset();
    m_favorites.clear();
    removeAllTabs();
    // Not done by showCurrentTab, which would notify and would leave the mirror's screenshot and
    // window id in place.
    m_currentWebViewModel->clearSessionData();
    // One file that cannot be deleted must not keep the remaining archives in the state, so the
    // clearing goes on and its answer is not used.
    removeArchives(OnFailedDeletion::GoOn);
    // At once: the next student must not find this one's pages in the record.
    writeRecord();
}
