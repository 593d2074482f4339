#pragma once

#include <QPointer>

#include <functional>
#include <vector>

#include "platform/modules/web_view.h"

class QLabel;

namespace platform {

// A web view for a screen, made at once whether or not the web engine has loaded: the module's own
// view when it has; otherwise this stand-in, which loads the module off the window's thread
// (ModuleLoader::loadWebViewFactory), then starts the engine's environment, readies its window for
// the engine's drawing and makes the module's view inside itself, each step in a turn of the event
// loop of its own, so that the window goes on answering while a first web page comes. What is asked
// of it meanwhile is done, in order, on the module's view once that exists; until then it answers as
// a view that has shown nothing yet. nullptr when the module is missing.
WebView* makeWebView(QWidget* parent, WebEnvironment environment = WebEnvironment::Session);

// For a screen that may soon show a web page (a row that opens one, say): loads the web engine and
// starts `environment` in the background, as a stand-in view would, and readies the window of
// `within` for the engine's views, so that the view made later starts at once. Nothing when the
// module is missing or has loaded already.
void prepareWebViews(WebEnvironment environment = WebEnvironment::Session, QWidget* within = nullptr);

// The short text a screen shows where a web page would be when the web engine cannot be loaded.
inline const QString missingEngineText = QStringLiteral("Web pages cannot be shown here.");
QLabel* makeMissingEngineLabel(QWidget* parent);

class DeferredWebView final : public WebView {
    Q_OBJECT
public:
    DeferredWebView(WebEnvironment environment, QWidget* parent = nullptr);
    ~DeferredWebView() override;

    // The module's view (nullptr until it is made, and when the module could not load).
    WebView* engineView() const { return m_view; }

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
    WebViewSettings settings() const override;
    void setEngineSettings(const QJsonObject& settings) override;
    QJsonObject engineSettings() const override;
    void setFileFolder(const QString& folder) override;
    void setNavigationFilter(NavigationFilter filter) override;
    void setNavigationDecision(NavigationDecision decide) override;
    void setRequestFilter(RequestFilter filter) override;
    void setLoadScript(const QString& script) override;
    void setDownloadFolder(const QString& folder) override;
    void setDownloadDecision(DownloadDecision decide) override;
    void setPressDecision(PressDecision decide) override;
    bool adoptWindow(qint64 windowId) override;
    void setCredentials(const WebAuthChallenge& challenge, const QString& user, const QString& password) override;
    void answerPermission(const QUrl& origin, WebPermission permission, bool granted) override;
    QImage screenshot() override;
    void pause() override;
    void resume() override;
    QList<QNetworkCookie> cookies() const override;
    void registerScriptHandler(const QString& name) override;
    void runPageScript(const QString& script) override;
    void setFullScreenAllowed(bool allowed) override;
    void exitFullScreen() override;
    void setZoomFixed(bool fixed) override;

protected:
    void evaluateScript(const QString& script, std::function<void(const QVariant&)> done) override;

private:
    QCoro::Task<> becomeEngineView();
    // Makes the module's view and hands it what was asked so far.
    void makeEngineView(WebViewFactory& factory);
    // `call` on the module's view: now when it exists, else once it does.
    void onEngineView(std::function<void(WebView&)> call);

    WebEnvironment m_environment;
    QPointer<WebView> m_view;
    QLabel* m_failed = nullptr;
    std::vector<std::function<void(WebView&)>> m_pending;
    // What the view answers until the module's view exists.
    QUrl m_url;
    WebViewSettings m_settings;
    QJsonObject m_engineSettings;
};

}
