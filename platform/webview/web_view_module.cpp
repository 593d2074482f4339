#include "platform/webview/web_view_module.h"

#include "platform/webview/engine_web_view.h"
#include "platform/webview/web_environment.h"

namespace platform {

WebView* WebViewModule::createWebView(QWidget* parent, WebEnvironment environment)
{
    return new EngineWebView(parent, environment == WebEnvironment::Popup ? popupProfile() : sessionProfile());
}

void WebViewModule::endSession()
{
    endSessionProfile();
}

void WebViewModule::discardWindow(qint64 windowId)
{
    PendingWindows::discard(windowId);
}

}
