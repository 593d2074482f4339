#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"

#include "app/providers/vle/web_view_model.h"

using namespace Qt::StringLiterals;

WebViewTab::WebViewTab(std::unique_ptr<WebViewModel> model, QUuid identity)
    : m_model(std::move(model))
    , m_identity(identity)
{
    Q_ASSERT(m_model);
    setObjectName(u"webViewTab"_s);
}

WebViewTab::~WebViewTab() = default;
