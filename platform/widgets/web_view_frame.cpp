/*
 * Fills itself with either a web view or, when none can be made, a label that says so.
 */
#include "platform/widgets/web_view_frame.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"

Q_LOGGING_CATEGORY(lcWebViewFrame, "velmora.platform.webviewframe")

namespace platform {

WebViewFrame::WebViewFrame(WebEnvironment environment, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if ((m_view = makeWebView(this, environment))) {
        m_view->setObjectName(QStringLiteral("webView"));
        layout->addWidget(m_view);
        // Focus given to the frame goes on to the page, so owners need not reach for the view.
        setFocusProxy(m_view);
        // Leaving here keeps m_missing null, so the frame has a view or a label, not both.
        return;
    }
    qCWarning(lcWebViewFrame).noquote() << "no web view:" << ModuleLoader::lastError();
    m_missing = makeMissingEngineLabel(this);
    layout->addWidget(m_missing);
}

}
