/*
 * Turns the raw bytes of the face service's answers into small result values. Each reader first
 * passes the body through objectOf, which yields nothing unless the text parses to a JSON object,
 * and then picks out its fields. A missing or null field gets a default; a field of the wrong kind
 * makes the answer malformed, except in refusalReason, which shows whatever text form it has.
 */
#include "app/providers/face_replies.h"

#include <QJsonObject>
#include <QJsonValue>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace face_replies {

namespace {

// QJsonObject::value gives Undefined for a missing key and Null for an explicit null; the readers
// treat both alike.
bool absent(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined();
}

std::optional<QJsonObject> objectOf(const QByteArray& body)
{
    const std::optional<QJsonValue> parsed = parseJsonText(body);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed->toObject();
}

}

FaceCheck readFaceCheck(const QByteArray& body)
{
    const std::optional<QJsonObject> answer = objectOf(body);
    if (!answer)
        return {};
    FaceCheck check;
    const QJsonValue verified = answer->value(u"verified"_s);
    if (verified.isBool())
        check.verified = verified.toBool();
    else if (!absent(verified))
        return {};
    const QJsonValue faces = answer->value(u"faces_detected"_s);
    if (faces.isObject()) {
        // A missing probe leaves the count at 0 and the answer readable; a "faces_detected" that
        // is itself a number, say 1, does not read.
        const QJsonValue probe = faces.toObject().value(u"probe"_s);
        if (const std::optional<qint64> count = jsonInteger(probe))
            check.probeFaces = *count;
        else if (!absent(probe))
            return {};
    } else if (!absent(faces)) {
        return {};
    }
    // Set last, so each early return above hands back a FaceCheck whose readable is still false.
    check.readable = true;
    return check;
}

QString refusalReason(const QByteArray& body, const QString& fallback)
{
    const std::optional<QJsonObject> answer = objectOf(body);
    if (!answer)
        return fallback;
    QJsonValue reason = answer->value(u"detail"_s);
    if (reason.isObject()) {
        const QJsonValue message = reason.toObject().value(u"message"_s);
        if (!absent(message))
            reason = message;
    }
    // A dialog with an empty text would tell the student nothing.
    const QString text = jsonTextForm(reason).value_or(QString());
    return text.trimmed().isEmpty() ? fallback : text;
}

Score readScore(const QByteArray& body)
{
    const std::optional<QJsonObject> answer = objectOf(body);
    if (!answer)
        return { std::nullopt, u"The face service's answer is not a JSON object."_s };
    const QJsonValue score = answer->value(u"score"_s);
    // An answer of {} thus counts as a score of 0, not as a malformed one.
    if (absent(score))
        return { 0.0, QString() };
    if (!score.isDouble())
        return { std::nullopt, u"The score is "_s + jsonKindName(score) + u", not a number."_s };
    return { score.toDouble(), QString() };
}

RefusalMessage refusalMessage(const QByteArray& body)
{
    const std::optional<QJsonObject> answer = objectOf(body);
    if (!answer)
        return {};
    const QJsonValue text = answer->value(u"message"_s);
    if (text.isString())
        return { text.toString(), std::nullopt };
    if (!absent(text))
        return { std::nullopt, u"The message is "_s + jsonKindName(text) + u", not a text."_s };
    return {};
}

}
