/*
 * Converts the student's record between JSON and an object in which a field without a value is
 * unset. Text fields go through the reader's string call, while two keys are examined by hand: one
 * must be a boolean, the other may be anything. Problems gather in the reader, so the half-filled
 * object leaves fromJson only if the final result call accepts it. Writing turns unset fields into
 * null, which reads back as unset.
 */
#include "core/models/userinfo.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Userinfo> Userinfo::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Userinfo u;
    u.m_studentId = r.string(u"student_id"_s);
    u.m_studentCode = r.string(u"student_code"_s);
    u.m_section = r.string(u"section"_s);
    u.m_name = r.string(u"name"_s);
    u.m_email = r.string(u"email"_s);
    u.m_address = r.string(u"address"_s);
    u.m_phone = r.string(u"phone"_s);
    u.m_phoneFormatted = r.string(u"phone_formatted"_s);
    u.m_birthday = r.string(u"birthday"_s);
    u.m_gender = r.string(u"gender"_s);
    u.m_image = r.string(u"image"_s);
    // Null and missing leave the field unset, which is distinct from false. Any other kind is
    // refused, so the text "true" or the number 1 is not taken for a boolean.
    const QJsonValue validity = r.value(u"validity"_s);
    if (validity.isBool())
        u.m_validity = validity.toBool();
    else if (!validity.isNull() && !validity.isUndefined())
        r.fail(u"validity"_s, u"expected a boolean, found "_s + jsonKindName(validity));
    u.m_academicYear = r.string(u"academic_year"_s);
    u.m_programmeName = r.string(u"programme_name"_s);
    u.m_schoolName = r.string(u"school_name"_s);
    // A null stored here would make an optional that holds a value, unequal to an unset one.
    // Leaving it unset makes null and missing compare equal, and toJson writes null for both.
    const QJsonValue shortName = r.value(u"school_short_name"_s);
    if (!shortName.isNull() && !shortName.isUndefined())
        u.m_schoolShortName = shortName;
    u.m_schoolLogo = r.string(u"school_logo"_s);
    u.m_studentQrcode = r.string(u"student_qrcode"_s);
    u.m_ecard = r.string(u"ecard"_s);
    return r.result(std::move(u), error);
}

QJsonObject Userinfo::toJson() const
{
    return {
        { u"student_id"_s, toJsonValue(m_studentId) },
        { u"student_code"_s, toJsonValue(m_studentCode) },
        { u"section"_s, toJsonValue(m_section) },
        { u"name"_s, toJsonValue(m_name) },
        { u"email"_s, toJsonValue(m_email) },
        { u"address"_s, toJsonValue(m_address) },
        { u"phone"_s, toJsonValue(m_phone) },
        { u"phone_formatted"_s, toJsonValue(m_phoneFormatted) },
        { u"birthday"_s, toJsonValue(m_birthday) },
        { u"gender"_s, toJsonValue(m_gender) },
        { u"image"_s, toJsonValue(m_image) },
        { u"validity"_s, toJsonValue(m_validity) },
        { u"academic_year"_s, toJsonValue(m_academicYear) },
        { u"programme_name"_s, toJsonValue(m_programmeName) },
        { u"school_name"_s, toJsonValue(m_schoolName) },
        { u"school_short_name"_s, m_schoolShortName.value_or(QJsonValue(QJsonValue::Null)) },
        { u"school_logo"_s, toJsonValue(m_schoolLogo) },
        { u"student_qrcode"_s, toJsonValue(m_studentQrcode) },
        { u"ecard"_s, toJsonValue(m_ecard) },
    };
}
