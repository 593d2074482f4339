#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

namespace platform {

// Hands addresses to the operating system's handler (the browser, the PDF viewer, the mail
// program). Only the schemes a caller names are ever opened, http and https unless it names
// others ("mailto", "tel"): an address from the backend must not start a local program or open a
// file. Tests install a UrlLauncherTestDouble instead of the system.
class UrlLauncher {
public:
    UrlLauncher() = delete;

    static QStringList webSchemes() { return { QStringLiteral("http"), QStringLiteral("https") }; }

    // Whether `url` is a complete address of one of `schemes` (compared in any letter case) and
    // something on this computer can open it.
    static bool canLaunch(const QUrl& url, const QStringList& schemes = webSchemes());
    // Opens `url` when canLaunch() allows it; false when it was refused or the system failed.
    static bool launch(const QUrl& url, const QStringList& schemes = webSchemes());
    // Whether the system has a program registered for `url`'s scheme (on Linux the desktop's
    // default handler, as xdg-mime reports it), after the scheme rule. Awaited, so that the window
    // keeps working while the system is asked; without an answer within a few seconds: no.
    static QCoro::Task<bool> hasHandler(QUrl url, QStringList schemes);
    // The scheme rule alone, without asking the system.
    static bool isAllowed(const QUrl& url, const QStringList& schemes = webSchemes());
};

// Stands in for the system while it exists (one at a time): every address that passed the scheme
// rule and was opened is recorded instead; what the system would say to canLaunch and launch is
// set by the test.
class UrlLauncherTestDouble {
public:
    UrlLauncherTestDouble();
    ~UrlLauncherTestDouble();
    UrlLauncherTestDouble(const UrlLauncherTestDouble&) = delete;
    UrlLauncherTestDouble& operator=(const UrlLauncherTestDouble&) = delete;

    // Whether the system has a handler (default true).
    void setCanOpen(bool canOpen) { m_canOpen = canOpen; }
    // Whether opening succeeds (default true); a failed open is still recorded as asked for.
    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }

    // The addresses launch() handed over, in order.
    const QList<QUrl>& launched() const { return m_launched; }
    void clear() { m_launched.clear(); }

    static UrlLauncherTestDouble* current();
    bool canOpen() const { return m_canOpen; }
    bool open(const QUrl& url);

private:
    QList<QUrl> m_launched;
    bool m_canOpen = true;
    bool m_openSucceeds = true;
};

}
