#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <vector>

#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "core/models/ordered_json.h"
#include "platform/time/clock.h"
#include "core/models/browser/browser_settings.h"
#include "core/models/browser/favorite_model.h"
#include "core/models/browser/web_archive_model.h"

class WebViewModel;

// The in-app browser's state: its tabs, which one is current, the tab switcher's flag, the
// settings, the favourites and the page archives, kept across runs as one JSON text under the
// preference "browser". A tab is its page record: the model owns the records, a closed tab's is
// deleted from the event loop; the browser screen makes the tabs' views and follows the model.
//
// The current-tab model mirrors whichever tab is current; screens and tabs read that one.
class BrowserModel final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    explicit BrowserModel(platform::Clock& clock = platform::Clock::system(), QObject* parent = nullptr);
    ~BrowserModel() override;

    const QList<FavoriteModel>& favorites() const { return m_favorites; }
    const QList<WebViewModel*>& webViewTabs() const { return m_webViewTabs; }
    const QMap<QString, WebArchiveModel>& webArchives() const { return m_webArchives; }
    // -1 while there is no tab.
    int currentTabIndex() const { return m_currentTabIndex; }
    // The current tab's own record; none while there is no tab.
    WebViewModel* currentTab() const;
    WebViewModel& currentWebViewModel() const { return *m_currentWebViewModel; }

    bool showTabScroller() const { return m_showTabScroller; }
    void setShowTabScroller(bool show);

    // A copy: changing it changes nothing here.
    BrowserSettings getSettings() const { return m_settings; }
    void updateSettings(const BrowserSettings& settings);

    // Appends the tab and makes it current.
    void addTab(std::unique_ptr<WebViewModel> tab);
    // Appends the tabs in their order and makes the last one current.
    void addTabs(std::vector<std::unique_ptr<WebViewModel>> tabs);
    // Removes the tab at `index`; the last remaining tab becomes current.
    void closeTab(int index);
    // Removes every tab. Listeners hear of it from the event loop, after the current event.
    void closeAllTabs();
    // Makes the tab at `index` current.
    void showTab(int index);

    void addFavorites(const QList<FavoriteModel>& favorites);
    void clearFavorites();
    void addWebArchives(const QMap<QString, WebArchiveModel>& archives);
    // Forgets every archive and deletes its file, but only a file inside the browser's archive
    // folder: a path from the record never deletes anything else of the student's. A failed
    // deletion ends the clearing after that archive and answers false.
    bool clearWebArchives();

    // Asks for the record to be written, at once after a quiet spell of 400 ms, else 500 ms after
    // the last of a burst of requests.
    QCoro::Task<> save();
    // Writes the record after the current event: what that event still changes is in it.
    QCoro::Task<> flush();
    // Writes the record at once when a save is still waiting (its delay, or the event of a flush):
    // the program is about to end, and no timer will run again.
    void writePendingSave();
    // Replaces the state with the stored record. A record that is not a JSON object changes
    // nothing; one with a bad member stops after the clearing and adds nothing.
    QCoro::Task<> restore();

    // The record, members in the order "favorites", "webViewTabs", "webArchives",
    // "currentTabIndex", "settings", "currentWebViewModel".
    OrderedJson toMap() const;

    // Logout: no tab, favourite or archive (files as for clearWebArchives), a blank current-tab
    // model, and the record written at once; no notification. The settings stay.
    void clearSessionData() override;

private:
    struct Record;
    enum class OnFailedDeletion { Stop, GoOn };

    void appendTab(std::unique_ptr<WebViewModel> tab);
    void removeAllTabs();
    bool removeArchives(OnFailedDeletion rule);
    void showCurrentTab();
    void writeRecord();
    static std::optional<Record> readRecord(const QJsonObject& record, QString* error);

    platform::Clock& m_clock;
    QList<FavoriteModel> m_favorites;
    QList<WebViewModel*> m_webViewTabs;
    QMap<QString, WebArchiveModel> m_webArchives;
    int m_currentTabIndex = -1;
    BrowserSettings m_settings;
    std::unique_ptr<WebViewModel> m_currentWebViewModel;
    bool m_showTabScroller = false;
    QDateTime m_lastSaveRequest;
    std::unique_ptr<platform::ScheduledCall> m_saveTimer;
    int m_flushesWaiting = 0;
};
