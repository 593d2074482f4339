#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include <cstdio>

#include "platform/engine/app_entry.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"

// Shows its arguments and prints them, as one line "ARGUMENTS <JSON array>" on the standard output;
// an argument "fail" makes the entry fail.
VELMORA_EXPORT_APP_ENTRY
{
    const QStringList args = engine->project().entryArguments;
    std::printf(
        "ARGUMENTS %s\n", QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    if (args.contains(QStringLiteral("fail")))
        return 3;
    auto* label = new QLabel(args.join(u'|'));
    label->setObjectName(QStringLiteral("testContent"));
    engine->view()->setContent(label);
    return 0;
}
