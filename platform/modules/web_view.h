#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <QtPlugin>

namespace platform {

// A browser view. The implementation lives in the web-view module so that only a screen that shows
// web content pays for the web engine.
class WebView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~WebView() override = default;

    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);
    void titleChanged(const QString& title);
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual WebView* createWebView(QWidget* parent) = 0;
};

}

#define VelmoraWebViewFactory_iid "org.velmora.platform.WebViewFactory/1.0"
Q_DECLARE_INTERFACE(platform::WebViewFactory, VelmoraWebViewFactory_iid)
