#include "platform/webview/web_view_module.h"

#include "platform/webview/engine_web_view.h"
#include "platform/webview/web_environment.h"

namespace platform {

namespace {
QWebEngineProfile* profileOf(WebEnvironment environment)
{
    return environment == WebEnvironment::Popup ? popupProfile() : sessionProfile();
}
}

WebView* WebViewModule::createWebView(QWidget* parent, WebEnvironment environment)
{
    return new EngineWebView(parent, profileOf(environment));
}

void WebViewModule::prepareEnvironment(WebEnvironment environment)
{
    profileOf(environment);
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
