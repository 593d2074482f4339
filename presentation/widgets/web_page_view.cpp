/*
 * Shows either a web page or a failure text in the same place: a stack holds both, and showFailure
 * picks one. load() turns down unusable addresses itself; for the others the view's loadFailed and
 * loadFinished signals decide what is shown. The view can be null when there is no web engine, so
 * the code here checks it before use. Finished downloads are reported in a snack bar and leave the
 * stack alone.
 */
#include "presentation/widgets/web_page_view.h"

#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/web_view_frame.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWebPage, "velmora.webpage")

namespace {

// The check on the element's id makes a second run in the same document do nothing. The style goes
// under the root element when the document has no head yet.
const QString kScrollBarScript = uR"((function () {
    if (document.getElementById('velmora-scroll-bar')) return;
    var style = document.createElement('style');
    style.id = 'velmora-scroll-bar';
    style.textContent = '::-webkit-scrollbar { width: 8px; } ::-webkit-scrollbar-thumb { background: rgba(0, 0, 0, 0.5); border-radius: 4px; }';
    (document.head || document.documentElement).appendChild(style);
})();)"_s;

}

WebPageView::WebPageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"webPageView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_frame = new platform::WebViewFrame(platform::WebEnvironment::Session, m_stack);
    m_stack->addWidget(m_frame);
    m_failure = new QLabel(failedText, m_stack);
    m_failure->setObjectName(u"webPageFailed"_s);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    platform::applyScaledStyle(
        m_failure, [] { return CustomTextWidget::bodyTextMedium(AppColors::withOpacity(Qt::black, 0.7), 16); });
    m_stack->addWidget(m_failure);
    setFocusProxy(m_frame);

    platform::WebView* view = m_frame->view();
    // Without a view the frame stays the stack's current page, and no settings or signals are
    // needed.
    if (!view)
        return;
    platform::WebViewSettings settings;
    settings.scriptsCanOpenWindows = true;
    settings.errorPage = false;
    // White under the page, not the screen behind it: these pages paint their own backgrounds,
    // and the engine shows nothing at all of a page that covers a transparent view opaquely; a
    // page that paints none is still dark text on white on the dark theme.
    settings.transparentBackground = false;
    view->setSettings(settings);
    view->setDownloadFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    view->setLoadScript(kScrollBarScript);
    connect(view, &platform::WebView::loadFailed, this, [this](const platform::WebLoadFailure& failure) {
        // An aborted load (a link that turned out to be a download, a new address typed over it)
        // leaves the page as it was.
        if (failure.kind != platform::WebLoadFailure::Kind::Other)
            showFailure(true);
    });
    // A false result changes nothing here, since it does not tell an aborted load from a failed
    // one; loadFailed does, by its kind.
    connect(view, &platform::WebView::loadFinished, this, [this](bool ok) {
        if (ok)
            showFailure(false);
    });
    connect(view, &platform::WebView::downloadFinished, this, &WebPageView::onDownloadFinished);
}

platform::WebView* WebPageView::view() const
{
    return m_frame->view();
}

// An address without a scheme, such as "page.html", has an empty host and is refused. For an
// accepted one the stack is not switched yet: an earlier failure text stays until loadFinished
// reports success.
void WebPageView::load(const QString& address)
{
    const QUrl url(address);
    if (!platform::WebView::isWebAddress(url) || url.host().isEmpty()) {
        // Only the scheme is logged, so the address's path and query stay out of the log.
        qCDebug(lcWebPage).noquote() << u"not a web address, not loaded: scheme \"%1\""_s.arg(url.scheme());
        showFailure(true);
        return;
    }
    if (platform::WebView* v = view())
        v->load(url);
}

void WebPageView::setDownloadFolder(const QString& folder)
{
    if (platform::WebView* v = view())
        v->setDownloadFolder(folder);
}

// The text handed over starts with the scroll bar script each time, so an owner's script does not
// displace it. Scripts from earlier calls are not joined in, and an empty one leaves the scroll
// bar script alone.
void WebPageView::setLoadScript(const QString& script)
{
    if (platform::WebView* v = view())
        v->setLoadScript(script.isEmpty() ? kScrollBarScript : kScrollBarScript + u'\n' + script);
}

// The maximum is applied last and so wins: a minimum width of 700 gives 700 by 600, a maximum
// height of 400 gives 640 by 400.
QSize WebPageView::sizeHint() const
{
    return QSize(640, 600).expandedTo(minimumSize()).boundedTo(maximumSize());
}

bool WebPageView::isShowingFailure() const
{
    return m_stack->currentWidget() == m_failure;
}

QString WebPageView::downloadedText(const QString& fileName)
{
    return u"Downloaded %1"_s.arg(fileName);
}

void WebPageView::showFailure(bool failed)
{
    // The label and the frame are different classes, so one is cast to QWidget to give both
    // branches a common type.
    m_stack->setCurrentWidget(failed ? static_cast<QWidget*>(m_failure) : m_frame);
}

void WebPageView::onDownloadFinished(const QString& filePath, bool ok)
{
    platform::SnackBar::show(this, { ok ? downloadedText(QFileInfo(filePath).fileName()) : downloadFailedText });
}
