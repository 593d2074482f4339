#pragma once

#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

namespace platform {

class EnginePage;

// The engine's profile of each environment, made on first use.
QWebEngineProfile* popupProfile();
QWebEngineProfile* sessionProfile();
// The end of a signed-in session: the session's profile is replaced by a new one, and so is the
// popup environment's, once its cookies, cache and visited links are cleared; an old one goes with
// its last page, the popup one's files with it.
void endSessionProfile();
// Counts `page` as a user of its profile, which stays until its last page has gone.
void pageCreated(QWebEngineProfile* profile, QObject* page);

// What the views of one profile share: the mirror of its cookies and the routing of its downloads
// (the engine announces both profile-wide) to the view that shows the page concerned.
class WebEnvironmentHub final : public QObject {
    Q_OBJECT
public:
    // The profile's hub, made with the profile's first view and gone with the profile.
    static WebEnvironmentHub* of(QWebEngineProfile* profile);

    const QList<QNetworkCookie>& cookies() const { return m_cookies; }

Q_SIGNALS:
    void cookiesChanged();

private:
    explicit WebEnvironmentHub(QWebEngineProfile* profile);
    void onCookieAdded(const QNetworkCookie& cookie);
    void onCookieRemoved(const QNetworkCookie& cookie);
    void onDownloadRequested(QWebEngineDownloadRequest* download);

    QList<QNetworkCookie> m_cookies;
};

// Pages a page opened as new windows, kept under their window id until a view adopts them.
class PendingWindows {
public:
    static qint64 nextId();
    static void keep(qint64 windowId, EnginePage* page);
    // The page, no longer kept; nullptr when none is kept under that id.
    static EnginePage* take(qint64 windowId);
    static void discard(qint64 windowId);
    // Those of `profile` (an environment that ends).
    static void discardAll(QWebEngineProfile* profile);
};

}
