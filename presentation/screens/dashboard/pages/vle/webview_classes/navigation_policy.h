#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The browser's watch over where its tabs go: the portal's logout link and the pages of its app
// and login area end the browser, and an address of a scheme the browser does not show itself is
// offered to another program (only when the student agrees). What the browser shows itself is what
// the engine shows itself (platform::WebView::engineSchemes), page-made documents included.
class NavigationPolicy {
public:
    enum class Answer {
        Allow,
        Cancel,
        // Cancel here; the address may go to another program once the student agrees.
        OfferToSystem,
    };
    struct Decision {
        bool exit = false; // leave the browser for a fresh dashboard
        Answer answer = Answer::Allow;
        bool operator==(const Decision&) const = default;
    };

    // `portalHost` is the portal's web host without "www."; `archiveFolder` is the folder below
    // which local files may be shown (none when empty).
    NavigationPolicy(QString portalHost, QString archiveFolder);

    // The decision on `address`, the engine's own text of the navigation, compared exactly: a case
    // change, a trailing "/" or a query makes an exit address another address.
    Decision decide(const QString& address) const;

    // The logout address text, which a navigation's address need only contain.
    QString logoutAddress() const;
    // The nine addresses that end the browser when a navigation goes exactly there.
    const QStringList& exitAddresses() const { return m_exits; }

private:
    QString m_www;
    QString m_bare;
    QString m_archiveFolder;
    QStringList m_exits;
};
