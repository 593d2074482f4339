/*
 * Connects a browser page to the widget that answers for it. Navigation, console and network
 * callbacks look up the owner through view() and pass the matter on, navigation and console levels
 * in the program's own types; the owner's answer decides whether a navigation or request goes on.
 */
#include "platform/webview/engine_page.h"

#include "platform/webview/engine_web_view.h"

namespace platform {

namespace {

WebNavigation::Type navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigation::Type::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return WebNavigation::Type::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigation::Type::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigation::Type::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigation::Type::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return WebNavigation::Type::Redirect;
    default:
        return WebNavigation::Type::Other;
    }
}

}

EnginePage::EnginePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    // The interceptor is the page's child, so its plain m_page pointer does not outlive the page.
    setUrlRequestInterceptor(new PageRequestInterceptor(this));
}

EngineWebView* EnginePage::view() const
{
    // Both pointers empty themselves when their view is destroyed, so the result can be null and
    // callers test it.
    return m_view ? m_view.data() : m_opener.data();
}

void EnginePage::setView(EngineWebView* view)
{
    m_view = view;
}

void EnginePage::setOpener(EngineWebView* opener)
{
    m_opener = opener;
}

bool EnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // setHtml() reaches the engine as a data: navigation, which needs no decision. The flag is
    // used up here, so the next data: address goes to the view like others.
    if (isMainFrame && m_ownContent && url.scheme() == u"data") {
        m_ownContent = false;
        return true;
    }
    EngineWebView* owner = view();
    if (!owner)
        return false; // a window nobody shows any more
    WebNavigation navigation;
    navigation.url = url;
    navigation.urlText = QString::fromUtf8(url.toEncoded());
    navigation.isMainFrame = isMainFrame;
    navigation.type = navigationType(type);
    return owner->decideNavigation(navigation);
}

void EnginePage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceId)
{
    EngineWebView* owner = view();
    if (!owner)
        return;
    const WebConsoleLevel ours = level == ErrorMessageLevel ? WebConsoleLevel::Error
        : level == WarningMessageLevel                      ? WebConsoleLevel::Warning
                                                            : WebConsoleLevel::Info;
    owner->pageConsoleMessage(ours, message, lineNumber, sourceId);
}

PageRequestInterceptor::PageRequestInterceptor(EnginePage* page)
    : QWebEngineUrlRequestInterceptor(page)
    , m_page(page)
{ }

void PageRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    EngineWebView* owner = m_page->view();
    // A false from pageRequest() blocks the request; otherwise it proceeds with whatever header
    // the view added.
    if (owner && !owner->pageRequest(info))
        info.block(true);
}

}
