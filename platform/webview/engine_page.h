#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace platform {

class EngineWebView;

// A page of a view. Everything the engine asks of a page goes to the view that shows it, or,
// for a window not yet adopted, to the view whose page opened it.
class EnginePage final : public QWebEnginePage {
    Q_OBJECT
public:
    explicit EnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    EngineWebView* view() const;
    void setView(EngineWebView* view);
    void setOpener(EngineWebView* opener);

    // The next main-frame navigation to a data: address is the view's own setHtml().
    void expectOwnContent() { m_ownContent = true; }

    // A page's window is closed once, however often the page asks.
    bool takeCloseRequest() { return !std::exchange(m_closeRequested, true); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceId) override;

private:
    QPointer<EngineWebView> m_view;
    QPointer<EngineWebView> m_opener;
    bool m_ownContent = false;
    bool m_closeRequested = false;
};

// Hands the requests of one page to its view (the engine calls it on the UI thread).
class PageRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit PageRequestInterceptor(EnginePage* page);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    EnginePage* m_page;
};

}
