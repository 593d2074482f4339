// The student's details of the user-information reply, on any object of the input.
#include "core/models/userinfo.h"
#include "fuzz_json.h"

namespace {

void setUp() { }

void run(const QByteArray& input)
{
    const std::optional<QJsonDocument> doc = fuzz::parseDocument(input);
    if (!doc)
        return;
    const QJsonValue root = doc->isObject() ? QJsonValue(doc->object()) : QJsonValue(doc->array());
    fuzz::forEachObject(root, [](const QJsonObject& json) { fuzz::checkRecord<Userinfo>(json); });
}

}

VELMORA_FUZZ_TARGET(userinfo, setUp, run)
