/*
 * Converts device registrations between JSON and AppData and finds one computer's record in a
 * list. A single table pairs each JSON key with a member pointer; fromJson and toJson both walk
 * it, so a field added there is read and written alike. fromJsonList gives up at the first bad
 * element, and findDevice either relies on it or reads the records one by one, depending on the
 * chosen mode.
 */
#include "core/models/app_data.h"

#include <QLoggingCategory>

#include <array>
#include <variant>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAppData, "velmora.models.app_data")

// Each JSON key with the member it fills; a friend of the record, so that it may name them.
struct AppDataFields {
    using TextField = std::optional<QString> AppData::*;
    using AnyField = std::optional<QJsonValue> AppData::*;
    // The alternative held in the variant decides how a field is read: a TextField accepts only
    // strings, an AnyField any kind of value.
    struct Field {
        const char16_t* key;
        std::variant<TextField, AnyField> member;
    };

    // The count must match the rows. With fewer rows than the count, the last entries would hold a
    // null key and a null member pointer, which toJson would then dereference.
    static const std::array<Field, 17>& all()
    {
        static const std::array<Field, 17> fields { {
            { u"student_app_data_id", &AppData::m_studentAppDataId },
            { u"student_id", &AppData::m_studentId },
            { u"student_code", &AppData::m_studentCode },
            { u"name", &AppData::m_name },
            { u"profile_image", &AppData::m_profileImage },
            { u"data_points", &AppData::m_dataPoints },
            { u"device_id", &AppData::m_deviceId },
            { u"device_name", &AppData::m_deviceName },
            { u"ip_address", &AppData::m_ipAddress },
            { u"device_mac_address", &AppData::m_deviceMacAddress },
            { u"device_type", &AppData::m_deviceType },
            { u"fb_device_token", &AppData::m_fbDeviceToken },
            { u"status", &AppData::m_status },
            { u"date_added", &AppData::m_dateAdded },
            { u"date_modified", &AppData::m_dateModified },
            { u"device_version", &AppData::m_deviceVersion },
            { u"pic_status", &AppData::m_picStatus },
        } };
        return fields;
    }
};

namespace {
using TextField = AppDataFields::TextField;
using AnyField = AppDataFields::AnyField;
using Field = AppDataFields::Field;
}

std::optional<AppData> AppData::fromJson(const QJsonObject& json)
{
    AppData data;
    for (const Field& field : AppDataFields::all()) {
        const QJsonValue value = json.value(QStringView(field.key));
        // This has to come before the string check: a null is not a string, so a null name would
        // otherwise fail the whole record instead of leaving that one member empty.
        if (value.isNull() || value.isUndefined())
            continue;
        if (const auto* text = std::get_if<TextField>(&field.member)) {
            if (!value.isString())
                return std::nullopt;
            // text points at the member pointer inside the variant, so one star fetches that
            // pointer and the other belongs to the .* that applies it to data.
            data.** text = value.toString();
        } else {
            data.*std::get<AnyField>(field.member) = value;
        }
    }
    return data;
}

std::optional<QList<AppData>> AppData::fromJsonList(const QJsonArray& list)
{
    QList<AppData> records;
    records.reserve(list.size());
    for (const QJsonValue element : list) {
        if (!element.isObject())
            return std::nullopt;
        auto record = fromJson(element.toObject());
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

DeviceRecordMatch AppData::findDevice(const QJsonValue& appData, const QString& key, UnusableDeviceRecord unusable)
{
    if (!appData.isArray())
        return { std::nullopt, u"app_data is "_s + jsonKindName(appData) };
    const QJsonArray list = appData.toArray();
    if (unusable == UnusableDeviceRecord::Fails) {
        // The whole list is read before any id is compared, so a bad record listed after this
        // computer's own still fails the lookup.
        const std::optional<QList<AppData>> records = fromJsonList(list);
        if (!records)
            return { std::nullopt, u"a device record does not read"_s };
        for (const AppData& record : *records) {
            // An absent id is unequal to any key, so records without one are passed over.
            if (record.deviceId() != key)
                continue;
            // fromJson lets this field hold any kind of value, so the check for text is made here,
            // and only on the matching record.
            if (const auto& image = record.profileImage(); image && !image->isString())
                return { std::nullopt, u"profile_image is "_s + jsonKindName(*image) };
            return { record, {} };
        }
        // Record and failure both stay empty: the list was read, but this computer is not in it.
        return {};
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::optional<AppData> record = list.at(i).isObject() ? fromJson(list.at(i).toObject()) : std::nullopt;
        if (!record) {
            qCDebug(lcAppData).noquote() << u"device record %1 does not read: skipped"_s.arg(i);
            continue;
        }
        // A record without its key or its status says nothing about this computer.
        if (!record->deviceId() || !record->status())
            continue;
        // The first usable match wins. If the key is listed twice and the first record has no
        // status, the second is returned, whereas the Fails mode would return the first.
        if (*record->deviceId() == key)
            return { record, {} };
    }
    return {};
}

// fromJson reads the written nulls back as none, so a record survives the round trip; keys outside
// the table were already dropped on reading.
QJsonObject AppData::toJson() const
{
    QJsonObject json;
    for (const Field& field : AppDataFields::all()) {
        QJsonValue value(QJsonValue::Null);
        if (const auto* text = std::get_if<TextField>(&field.member)) {
            if (const auto& v = this->**text)
                value = *v;
        } else if (const auto& v = this->*std::get<AnyField>(field.member)) {
            value = *v;
        }
        json.insert(QStringView(field.key), value);
    }
    return json;
}
