#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

#include "platform/modules/web_view.h"

class QAuthenticator;
class QWheelEvent;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineUrlRequestInfo;
class QWebEngineView;

namespace platform {

class EnginePage;
class WebChannelBridge;

// The web view over QtWebEngine.
class EngineWebView final : public WebView {
public:
    EngineWebView(QWidget* parent, QWebEngineProfile* profile);

    void load(const QUrl& url) override;
    void load(const QUrl& url, const QList<Header>& headers) override;
    void setHtml(const QString& html, const QUrl& baseUrl) override;
    void reload() override;
    bool canGoBack() const override;
    void goBack() override;
    bool canGoForward() const override;
    void goForward() override;
    QUrl url() const override;
    QString title() const override;

    void setSettings(const WebViewSettings& settings) override;
    WebViewSettings settings() const override { return m_settings; }
    void setEngineSettings(const QJsonObject& settings) override;
    QJsonObject engineSettings() const override;
    void setFileFolder(const QString& folder) override;

    void setNavigationFilter(NavigationFilter filter) override { m_navigationFilter = std::move(filter); }
    void setNavigationDecision(NavigationDecision decide) override { m_navigationDecision = std::move(decide); }
    void setRequestFilter(RequestFilter filter) override { m_requestFilter = std::move(filter); }
    void setLoadScript(const QString& script) override;
    void setDownloadFolder(const QString& folder) override { m_downloadFolder = folder; }
    void setDownloadDecision(DownloadDecision decide) override { m_downloadDecision = std::move(decide); }
    void setPressDecision(PressDecision decide) override { m_pressDecision = std::move(decide); }

    bool adoptWindow(qint64 windowId) override;
    void setCredentials(const WebAuthChallenge& challenge, const QString& user, const QString& password) override;
    void answerPermission(const QUrl& origin, WebPermission permission, bool granted) override;
    QImage screenshot() override;
    void pause() override;
    void resume() override;
    QList<QNetworkCookie> cookies() const override;

    // --- script handlers ---
    void registerScriptHandler(const QString& name) override;
    void runPageScript(const QString& script) override;
    void setFullScreenAllowed(bool allowed) override;
    void exitFullScreen() override;
    void setZoomFixed(bool fixed) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // --- end of script handlers ---

    // What the page hands on (EnginePage, its interceptor, the environment's hub).
    bool decideNavigation(const WebNavigation& navigation);
    void pageConsoleMessage(WebConsoleLevel level, const QString& message, int line, const QString& source);
    bool pageRequest(QWebEngineUrlRequestInfo& info);
    void pageDownload(QWebEngineDownloadRequest* download);

protected:
    void evaluateScript(const QString& script, std::function<void(const QVariant&)> done) override;

private:
    void attachPage(EnginePage* page);
    void applyScripts();
    void runLoadScript();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator);
    // What a loaded page shows is checked once it has had time to reach the view.
    void watchPicture(bool shownAgain);
    void checkPicture(quint64 check, bool shownAgain);
    void recoverPicture(bool shownAgain);
    bool isInFileFolder(const QUrl& url) const;
    // Watches the engine's drawing widget, which comes and goes with the page.
    void watchDrawing(QObject* widget);
    // A wheel the page cannot use (it is at its end in that direction) goes to the scroll area
    // around the view; true when one took it.
    bool handWheelOn(const QWheelEvent& wheel);

    struct Credentials {
        QString user;
        QString password;
    };

    QWebEngineView* m_view;
    EnginePage* m_page = nullptr;
    // The Referer a load with headers asked for: the engine drops it from the request's own
    // headers, so it is put on that load's main-frame request as it goes out.
    std::optional<std::pair<QUrl, QByteArray>> m_firstRequestReferer;
    WebViewSettings m_settings;
    QString m_loadScript;
    QString m_downloadFolder;
    DownloadDecision m_downloadDecision;
    PressDecision m_pressDecision;
    QString m_fileFolder; // empty: no file:// at all
    NavigationFilter m_navigationFilter;
    NavigationDecision m_navigationDecision;
    RequestFilter m_requestFilter;
    // By host and realm; each used once.
    QHash<QString, Credentials> m_credentials;
    // Host and realm answered from a pair: asked again, the pair was refused.
    QSet<QString> m_answered;
    QElapsedTimer m_sinceLoadStart;
    // The picture check under way (a later load or check makes an earlier one moot), and whether
    // the page now loading was reloaded because it showed nothing (once a page, never again).
    quint64 m_pictureCheck = 0;
    bool m_reloadedForPicture = false;
    bool m_reloadingForPicture = false;
    // --- script handlers ---
    WebChannelBridge* m_bridge = nullptr;
    bool m_fullScreenHooked = false;
    bool m_zoomFixed = false;
    // A frameDrawn() is on its way.
    bool m_frameSaid = false;
};

}
