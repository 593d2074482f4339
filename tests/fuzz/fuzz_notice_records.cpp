// The noticeboard's notices, the events page's events and the notifications, on any object of the
// input, and their lists as the providers read them: a bad element costs only itself.
#include "core/models/event.h"
#include "core/models/noticeboard.h"
#include "core/models/notifications.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// A record reads, or names the field that stopped it; one that reads writes itself back as read.
template <FallibleJsonRecord T> void read(const QJsonObject& json)
{
    QString error;
    const std::optional<T> record = T::fromJson(json, &error);
    if (!record) {
        fuzz::checkFailureNamesAField(json, error);
        return;
    }
    const std::optional<T> again = T::fromJson(record->toJson());
    FUZZ_CHECK(again && *again == *record, u"a record that does not read back: "_s + fuzz::compact(json));
}

// The list under `key`: every element is kept or named as skipped, in order.
template <FallibleJsonRecord T> void readList(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return;
    QStringList skipped;
    const QList<T> kept = readableRecords<T>(key, value.toArray(), &skipped);
    FUZZ_CHECK(
        kept.size() + skipped.size() == value.toArray().size(), u"elements lost or made up: "_s + fuzz::compact(json));
    for (const QString& problem : std::as_const(skipped))
        FUZZ_CHECK(problem.startsWith(key + u'['), u"a skipped element not named: "_s + problem);
}

void setUp() { }

void run(const QByteArray& input)
{
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, [](const QJsonObject& json) {
        read<Noticeboard>(json);
        read<Event>(json);
        read<Notifications>(json);
        readList<Noticeboard>(json, u"noticeboard"_s);
        readList<Event>(json, u"event"_s);
        readList<Notifications>(json, u"notifications"_s);
    });
}

}

VELMORA_FUZZ_TARGET(notice_records, setUp, run)
