#include "platform/widgets/web_view_frame.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include "platform/modules/module_loader.h"
#include "platform/ui/text_style.h"

Q_LOGGING_CATEGORY(lcWebViewFrame, "velmora.platform.webviewframe")

namespace platform {

WebViewFrame::WebViewFrame(WebEnvironment environment, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (WebViewFactory* factory = ModuleLoader::webViewFactory()) {
        m_view = factory->createWebView(this, environment);
        m_view->setObjectName(QStringLiteral("webView"));
        layout->addWidget(m_view);
        setFocusProxy(m_view);
        return;
    }
    qCWarning(lcWebViewFrame).noquote() << "no web view:" << ModuleLoader::lastError();
    m_missing = new QLabel(missingEngineText, this);
    m_missing->setObjectName(QStringLiteral("webViewMissing"));
    m_missing->setAlignment(Qt::AlignCenter);
    m_missing->setWordWrap(true);
    TextStyle { {}, 400, 14, QColor(0x61, 0x61, 0x61), false }.applyTo(m_missing);
    layout->addWidget(m_missing);
}

}
