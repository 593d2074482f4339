#include <QLabel>

#include "platform/engine/app_entry.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"

// Shows its arguments; an argument "fail" makes the entry fail.
VELMORA_EXPORT_APP_ENTRY
{
    const QStringList args = engine->project().entryArguments;
    if (args.contains(QStringLiteral("fail")))
        return 3;
    auto* label = new QLabel(args.join(u'|'));
    label->setObjectName(QStringLiteral("testContent"));
    engine->view()->setContent(label);
    return 0;
}
