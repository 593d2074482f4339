/*
 * Offers the engine's web views to the app as a Qt plugin behind WebViewFactory; it holds no state
 * itself, since profiles and kept windows are shared process-wide.
 */
#pragma once

#include <QObject>

#include "platform/modules/web_view.h"

namespace platform {

class WebViewModule final : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraWebViewFactory_iid)
    Q_INTERFACES(platform::WebViewFactory)
public:
    WebView* createWebView(QWidget* parent, WebEnvironment environment) override;
    void prepareEnvironment(WebEnvironment environment) override;
    bool prepareWindow(QWidget* window) override;
    void endSession() override;
    void discardWindow(qint64 windowId) override;
};

}
