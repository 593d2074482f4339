#include "presentation/screens/dashboard/pages/vle/webview_classes/navigation_policy.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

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

const QStringList& NavigationPolicy::webSchemes()
{
    static const QStringList schemes { u"http"_s, u"https"_s, u"file"_s, u"chrome"_s, u"data"_s, u"javascript"_s,
        u"about"_s };
    return schemes;
}

bool NavigationPolicy::isInsideFolder(const QUrl& url, const QString& folder)
{
    if (folder.isEmpty() || !url.isLocalFile())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    // A file that does not exist has no canonical path: its folder's is taken, so that ".." and
    // links are resolved before the comparison either way.
    const QFileInfo file(url.toLocalFile());
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) {
        const QString parent = file.absoluteDir().canonicalPath();
        if (parent.isEmpty())
            return false;
        path = parent + u'/' + file.fileName();
    }
    return !root.isEmpty() && path.startsWith(root + u'/');
}

NavigationPolicy::Decision NavigationPolicy::decide(const QString& address) const
{
    Decision decision;
    if (address.contains(logoutAddress())) {
        decision.exit = true;
        decision.answer = Answer::Cancel;
        return decision;
    }
    decision.exit = m_exits.contains(address);
    if (address.isEmpty())
        return decision;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!webSchemes().contains(scheme)) {
        decision.answer = Answer::OfferToSystem;
        return decision;
    }
    // Local files only from the browser's own folder, never the rest of the student's disk.
    if (scheme == u"file"_s && !isInsideFolder(url, m_archiveFolder))
        decision.answer = Answer::Cancel;
    return decision;
}
