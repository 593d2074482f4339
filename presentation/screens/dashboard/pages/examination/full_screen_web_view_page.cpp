/*
 * Shows one web address under a title bar and settles at construction whether it is the build's
 * privilege-club page. That flag picks the script for the page and decides whether a new-window
 * request goes on to the system's browser or is dropped. Script and signal are set up before
 * load(), so the first page already has both.
 */
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

#include "build_settings.h"
#include "platform/modules/web_view.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "presentation/widgets/primary_title_bar.h"
#include "presentation/widgets/web_page_view.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFullScreenPage, "velmora.webpage.fullscreen")

namespace {

bool sameAddress(const QUrl& a, const QUrl& b)
{
    const auto normal = [](const QUrl& url) {
        // "/club/", "/x/../club" and "/club#top" on one host all reduce to "/club" and compare
        // equal; a different query still makes a different address.
        return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments | QUrl::RemoveFragment);
    };
    // An invalid or empty first address matches nothing, not even another empty one.
    return a.isValid() && !a.isEmpty() && normal(a) == normal(b);
}

}

FullScreenWebViewPage::FullScreenWebViewPage(const QUrl& url, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_title(title)
    , m_privilegeClub(sameAddress(url, QUrl(BuildSettings::PRIVILEGE_CLUB_URL())))
{
    setObjectName(u"fullScreenWebViewPage"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PrimaryTitleBar(title, 12, this));
    m_page = new WebPageView(this);
    column->addWidget(m_page, 1);
    if (platform::WebView* view = m_page->view()) {
        m_page->setLoadScript(m_privilegeClub ? hideHeaderScript : QString());
        connect(view, &platform::WebView::newWindowRequested, this, &FullScreenWebViewPage::onNewWindowRequested);
    }
    m_page->load(url.toString());
}

void FullScreenWebViewPage::onNewWindowRequested(const QUrl& url)
{
    // Only the privilege-club page sends its links to the browser, and only web addresses.
    if (!m_privilegeClub || url.isEmpty())
        return;
    if (!platform::UrlLauncher::isAllowed(url)) {
        // The log gets the scheme alone, not the whole address.
        qCDebug(lcFullScreenPage).noquote() << u"new window not opened: scheme \"%1\""_s.arg(url.scheme());
        return;
    }
    if (!platform::UrlLauncher::launch(url))
        platform::SnackBar::show(this, { u"The link could not be opened."_s });
}
