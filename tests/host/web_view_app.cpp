#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/engine/app_entry.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"

// The host's app for its window-system test: a label first and, once the window is on screen, a web
// view beside it, as the app's pages bring one in later. Prints "WEB VIEW SHOWN" when the view is
// shown, "NO WEB VIEW" when the web view module does not load.
VELMORA_EXPORT_APP_ENTRY
{
    // The engine modules of the build tree: this app runs beside a copy of the program.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_qs);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QStringLiteral("before the web view")));
    platform::EngineView* view = engine->view();
    view->setContent(content);
    QObject::connect(view, &platform::EngineView::firstFrameReady, content, [content, layout] {
        // After the window has been shown for the first frame.
        QTimer::singleShot(0, content, [content, layout] {
            platform::WebViewFactory* factory = platform::ModuleLoader::webViewFactory();
            if (!factory) {
                std::printf("NO WEB VIEW\n");
                std::fflush(stdout);
                return;
            }
            platform::WebView* web = factory->createWebView(content);
            web->setHtml(QStringLiteral("<p>web view</p>"), QUrl(QStringLiteral("about:blank")));
            layout->addWidget(web);
            web->show();
            std::printf("WEB VIEW SHOWN\n");
            std::fflush(stdout);
        });
    });
    return 0;
}
