#pragma once

#include <QUrl>
#include <QWidget>

namespace platform {
class WebView;
class WebViewFrame;
}

// A portal page filling a home card, in the signed-in session's web environment: scripts run,
// requests for new windows open nothing, a failed load shows the engine's error page, and the page
// can only go to http and https addresses. An empty or invalid address leaves the card empty and
// asks for nothing.
class PortalCardWebView : public QWidget {
    Q_OBJECT
public:
    // The address asked for (empty for none).
    QUrl address() const { return m_address; }
    platform::WebViewFrame* frame() const { return m_frame; }
    // nullptr when the web engine is missing.
    platform::WebView* view() const;

protected:
    PortalCardWebView(const QString& objectName, const QUrl& address, QWidget* parent);

private:
    QUrl m_address;
    platform::WebViewFrame* m_frame = nullptr;
};
