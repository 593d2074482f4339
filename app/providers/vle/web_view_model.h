#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "core/models/ordered_json.h"
#include "platform/modules/web_view.h"
#include "core/models/browser/favicon.h"
#include "core/models/browser/java_script_console_result.h"
#include "core/models/browser/loaded_resource.h"

// What a new page record starts with; every value may be left out.
struct WebViewModelValues {
    std::optional<int> tabIndex;
    std::optional<QUrl> url;
    std::optional<Favicon> favicon;
    double progress = 0.0;
    bool isDesktopMode = false;
    bool isIncognitoMode = false;
    QStringList javaScriptConsoleHistory;
    bool isSecure = false;
    // The web engine's settings by name; none stands for the engine's defaults.
    std::optional<QJsonObject> settings;
    // The engine's id of a window that a page asked for, when the tab was opened for one.
    std::optional<qint64> windowId;
};

// The record of one browser page. Each tab has its own; the browser keeps one more that mirrors
// whichever tab is current. A setter notifies only when the value changes. A record has an
// identity that no other has, neither stored nor copied: the switcher's card of a tab keeps its
// look by it while other tabs come and go.
class WebViewModel final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    explicit WebViewModel(WebViewModelValues values = {}, QObject* parent = nullptr);

    const QUuid& identity() const { return m_identity; }
    std::optional<int> tabIndex() const { return m_tabIndex; }
    void setTabIndex(std::optional<int> tabIndex);
    const std::optional<QUrl>& url() const { return m_url; }
    void setUrl(const std::optional<QUrl>& url);
    const std::optional<QString>& title() const { return m_title; }
    void setTitle(const std::optional<QString>& title);
    const std::optional<Favicon>& favicon() const { return m_favicon; }
    void setFavicon(const std::optional<Favicon>& favicon);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded);
    bool isDesktopMode() const { return m_isDesktopMode; }
    void setIsDesktopMode(bool isDesktopMode);
    bool isIncognitoMode() const { return m_isIncognitoMode; }
    void setIsIncognitoMode(bool isIncognitoMode);
    bool isSecure() const { return m_isSecure; }
    void setIsSecure(bool isSecure);

    // The page's console lines since it last started loading.
    const QList<JavaScriptConsoleResult>& javaScriptConsoleResults() const { return m_javaScriptConsoleResults; }
    void setJavaScriptConsoleResults(const QList<JavaScriptConsoleResult>& results);
    void addJavaScriptConsoleResults(const JavaScriptConsoleResult& result);
    const QStringList& javaScriptConsoleHistory() const { return m_javaScriptConsoleHistory; }
    void setJavaScriptConsoleHistory(const QStringList& history);
    const QList<LoadedResource>& loadedResources() const { return m_loadedResources; }
    void setLoadedResources(const QList<LoadedResource>& resources);
    void addLoadedResources(const LoadedResource& resource);

    // Set without a notification: they follow the engine view, not the page.
    const std::optional<QJsonObject>& settings() const { return m_settings; }
    void setSettings(const std::optional<QJsonObject>& settings) { m_settings = settings; }
    platform::WebView* controller() const { return m_controller; }
    void setController(platform::WebView* controller) { m_controller = controller; }
    std::optional<qint64> windowId() const { return m_windowId; }
    // The JPEG picture of the page for the tab switcher; a new one is told like the page's other
    // changes, as an open switcher shows it.
    const std::optional<QByteArray>& screenshot() const { return m_screenshot; }
    void setScreenshot(const std::optional<QByteArray>& jpeg);

    // Takes over `other`'s values, all but its screenshot and window id, and notifies once.
    void updateWithValue(const WebViewModel& other);

    // The record's members in their order: "tabIndex", "url", "title", "favicon", "progress",
    // "isDesktopMode", "isIncognitoMode", "javaScriptConsoleHistory", "isSecure", "settings",
    // "screenshot".
    OrderedJson toMap() const;
    // A page back from its record. "progress" and the three flags are required; the screenshot,
    // the load state and the window id are not read. None with the broken member in `error`.
    static std::unique_ptr<WebViewModel> fromMap(const QJsonObject& map, QString* error);

    // Fetches the learning environment's start address into `url`, without a notification.
    // Signed out it sends nothing and only notifies; a failure leaves `url` as it was.
    QCoro::Task<> getUrl();

    // Logout: back to a blank record; no notification.
    void clearSessionData() override;

private:
    const QUuid m_identity = QUuid::createUuid();
    std::optional<int> m_tabIndex;
    std::optional<QUrl> m_url;
    std::optional<QString> m_title;
    std::optional<Favicon> m_favicon;
    double m_progress = 0.0;
    bool m_loaded = false;
    bool m_isDesktopMode = false;
    bool m_isIncognitoMode = false;
    QList<JavaScriptConsoleResult> m_javaScriptConsoleResults;
    QStringList m_javaScriptConsoleHistory;
    QList<LoadedResource> m_loadedResources;
    bool m_isSecure = false;
    std::optional<qint64> m_windowId;
    std::optional<QJsonObject> m_settings;
    QPointer<platform::WebView> m_controller;
    std::optional<QByteArray> m_screenshot;
};
