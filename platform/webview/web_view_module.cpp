#include "platform/webview/web_view_module.h"

#include <QQuickWidget>
#include <QWindow>

#include "platform/ui/window_keyboard_keeper.h"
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

bool WebViewModule::prepareWindow(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle()
        || window->windowHandle()->surfaceType() == QSurface::OpenGLSurface)
        return false;
    WindowKeyboardKeeper::watch(window);
    // A widget that draws through OpenGL joining the window is what makes Qt change it; this one
    // stays hidden, and keeps the window so for the views that come later.
    auto* surface = new QQuickWidget;
    surface->setObjectName(QStringLiteral("engineSurface"));
    surface->hide();
    surface->setParent(window);
    return true;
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
