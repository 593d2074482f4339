// The student's details of the user-information reply, on any object of the input.
#include "core/models/userinfo.h"
#include "fuzz_json.h"

namespace {

void setUp() { }

void run(const QByteArray& input)
{
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, [](const QJsonObject& json) { fuzz::checkRecord<Userinfo>(json); });
}

}

VELMORA_FUZZ_TARGET(userinfo, setUp, run)
