// The student's details of the user-information reply, on any object of the input.
#include "core/models/userinfo.h"
#include "fuzz_json.h"

namespace {

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) { fuzz::checkRecord<Userinfo>(json); });
}

}

VELMORA_FUZZ_TARGET(userinfo, nullptr, run)
