// The device records of the device lookup ("app_data"), on any object and list of the input.
#include "core/models/app_data.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

void checkRecord(const QJsonObject& json)
{
    const std::optional<AppData> record = AppData::fromJson(json);
    if (!record)
        return;
    const QJsonObject out = record->toJson();
    const std::optional<AppData> reread = AppData::fromJson(fuzz::throughText(out));
    FUZZ_CHECK(
        reread && reread->toJson() == out, u"a device record written back reads as another: "_s + fuzz::compact(out));
}

// A list reads only when every element reads, and then holds each of them in order.
void checkList(const QJsonArray& list)
{
    const std::optional<QList<AppData>> records = AppData::fromJsonList(list);
    bool all = true;
    for (const QJsonValue element : list)
        all = all && element.isObject() && AppData::fromJson(element.toObject());
    FUZZ_CHECK(records.has_value() == all,
        u"a device list reads although an element does not, or the other way: "_s + fuzz::compact(list));
    if (!records)
        return;
    FUZZ_CHECK(records->size() == list.size(), u"a device list lost elements: "_s + fuzz::compact(list));
    for (qsizetype i = 0; i < list.size(); ++i)
        FUZZ_CHECK(records->at(i).toJson() == AppData::fromJson(list.at(i).toObject())->toJson(),
            u"a device list holds another record than its element: "_s + fuzz::compact(list));
}

void run(const QByteArray& input)
{
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, checkRecord);
    fuzz::forEachArray(*root, checkList);
}

}

VELMORA_FUZZ_TARGET(device_record, nullptr, run)
