// The noticeboard's notices, the events page's events and the notifications, on any object of the
// input, and their lists as the providers read them: a bad element costs only itself.
#include "core/models/event.h"
#include "core/models/noticeboard.h"
#include "core/models/notifications.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        fuzz::checkReadsBack<Noticeboard>(json);
        fuzz::checkReadsBack<Event>(json);
        fuzz::checkReadsBack<Notifications>(json);
        fuzz::checkList<Noticeboard>(json, u"noticeboard"_s);
        fuzz::checkList<Event>(json, u"event"_s);
        fuzz::checkList<Notifications>(json, u"notifications"_s);
    });
}

}

VELMORA_FUZZ_TARGET(notice_records, nullptr, run)
