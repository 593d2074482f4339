#include <QLabel>

#include "platform/engine/app_entry.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"

// The app's entry, run by the engine inside the host window.
VELMORA_EXPORT_APP_ENTRY
{
    auto* root = new QLabel(QStringLiteral("Velmora Student Portal"));
    root->setAlignment(Qt::AlignCenter);
    engine->view()->setContent(root);
    return 0;
}
