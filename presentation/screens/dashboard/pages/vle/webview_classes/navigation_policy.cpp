/*
 * Turns the text of a navigation's address into a Decision with two separate parts: whether to
 * leave the browser, and what to do with the navigation itself. The address list is built once
 * from the portal host, and decide() changes nothing, so carrying out the result is left to the
 * caller.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/navigation_policy.h"

#include <utility>

#include "platform/modules/web_view.h"
#include "platform/storage/inside_folder.h"

using namespace Qt::StringLiterals;

NavigationPolicy::NavigationPolicy(QString portalHost, QString archiveFolder)
    : m_www(u"https://www."_s + portalHost)
    , m_bare(u"https://"_s + portalHost)
    , m_archiveFolder(std::move(archiveFolder))
{
    m_exits = {
        m_www + u"/app/"_s,
        m_www + u"/app/login"_s,
        m_www + u"/app/login/validate_login"_s,
        m_bare + u"/app"_s,
        m_bare + u"/app/login"_s,
        m_www + u"/vle/login"_s,
        m_bare + u"/vle"_s,
        m_bare + u"/vle/login"_s,
        m_bare + u"/vle/login/logout.php"_s,
    };
}

QString NavigationPolicy::logoutAddress() const
{
    return m_www + u"/vle/login/logout.php?sesskey="_s;
}

NavigationPolicy::Decision NavigationPolicy::decide(const QString& address) const
{
    Decision decision;
    if (address.contains(logoutAddress())) {
        decision.exit = true;
        decision.answer = Answer::Cancel;
        return decision;
    }
    // Leaving does not stop the checks below: a listed address that the engine shows itself gives
    // exit together with Allow, while the logout link above gives exit with Cancel.
    decision.exit = m_exits.contains(address);
    if (address.isEmpty())
        return decision;
    const QUrl url(address);
    if (!platform::WebView::showsItself(url)) {
        decision.answer = Answer::OfferToSystem;
        return decision;
    }
    const QString scheme = url.scheme().toLower();
    // Local files only from the browser's own folder, never the rest of the student's disk.
    if (scheme == u"file"_s && !(url.isLocalFile() && platform::isInsideFolder(url.toLocalFile(), m_archiveFolder)))
        decision.answer = Answer::Cancel;
    return decision;
}
