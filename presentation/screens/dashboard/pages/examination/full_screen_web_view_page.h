#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class PrimaryTitleBar;
class WebPageView;

// A web page over the whole window under a title bar with a back arrow: an examination report, an
// evaluation form, the privilege-club page. Every navigation inside it is allowed. The
// privilege-club page (the address the build names, whatever the title) has the web site's header
// bar hidden and its new windows opened in the system's browser; other pages open none.
class FullScreenWebViewPage final : public QWidget {
    Q_OBJECT
public:
    // Hides the web site's header bar; nothing on a page without one.
    static inline const QString hideHeaderScript
        = QStringLiteral("(function () { var bar = document.querySelector('.whb-header');"
                         " if (bar) bar.style.display = 'none'; })();");

    FullScreenWebViewPage(const QUrl& url, const QString& title, QWidget* parent = nullptr);

    QUrl url() const { return m_url; }
    QString title() const { return m_title; }
    WebPageView* webPage() const { return m_page; }
    // Whether this is the institution's privilege-club page.
    bool isPrivilegeClubPage() const { return m_privilegeClub; }

private:
    void onNewWindowRequested(const QUrl& url);

    QUrl m_url;
    QString m_title;
    bool m_privilegeClub = false;
    WebPageView* m_page = nullptr;
};
