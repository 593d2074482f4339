// The shared JSON reading helpers, on every value of the input.
#include <QJsonDocument>
#include <QLocale>

#include "core/models/json_reader.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// Holds the three helpers to each other and to Qt's own view of one value. It does not go into
// children; the walk in run calls it for each of them.
void checkValue(const QJsonValue& v)
{
    const QString shown = fuzz::compact(v);
    // An integer only from a whole number within 64 bits, and the same number.
    const std::optional<qint64> integer = jsonInteger(v);
    if (integer) {
        FUZZ_CHECK(v.isDouble(), u"an integer from a value that is no number: "_s + shown);
        // Qt gives a LongLong when it holds the number as a 64-bit integer. Comparing those as
        // integers matters above 2^53, where a double would take 9007199254740993 for its
        // neighbour.
        const QVariant exact = v.toVariant();
        if (exact.typeId() == QMetaType::LongLong)
            FUZZ_CHECK(exact.toLongLong() == *integer, u"an integer that is not the value: "_s + shown);
        else
            FUZZ_CHECK(double(*integer) == v.toDouble(), u"an integer that is not the value: "_s + shown);
    } else if (v.isDouble()) {
        const double d = v.toDouble();
        FUZZ_CHECK(v.toVariant().typeId() != QMetaType::LongLong, u"a 64-bit integer read as none: "_s + shown);
        // No integer is right for 1.5, which has a fraction, and for 1e19, which is too large. The
        // bound lies a little below 2^63, about 9.22e18, so whole numbers near the edge may go
        // either way.
        FUZZ_CHECK(!std::isfinite(d) || std::trunc(d) != d || std::abs(d) >= 9.2e18,
            u"a whole number read as no integer: "_s + shown);
    }

    // The text form reads back as the value it came from.
    const std::optional<QString> text = jsonTextForm(v);
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        FUZZ_CHECK(!text, u"a text form of nothing"_s);
        break;
    case QJsonValue::String:
        // An optional without a value equals no text, so a missing text form fails here too.
        FUZZ_CHECK(text == v.toString(), u"a text's text form is another text: "_s + shown);
        break;
    case QJsonValue::Bool:
        FUZZ_CHECK(text == (v.toBool() ? u"true"_s : u"false"_s), u"a flag's text form: "_s + shown);
        break;
    case QJsonValue::Double: {
        FUZZ_CHECK(text && !text->isEmpty(), u"a number without a text form: "_s + shown);
        bool ok = false;
        if (integer) {
            // Compared as integers, so that no digit is lost by going through a double.
            FUZZ_CHECK(text->toLongLong(&ok) == *integer && ok, u"an integer's text form is "_s + *text);
        } else {
            // The C locale keeps the decimal point a "." whatever the machine's settings. NaN
            // differs even from itself and needs its own case.
            const double back = QLocale::c().toDouble(*text, &ok);
            FUZZ_CHECK(ok && (back == v.toDouble() || (std::isnan(back) && std::isnan(v.toDouble()))),
                u"a number's text form "_s + *text + u" is another number than "_s + shown);
        }
        break;
    }
    case QJsonValue::Array:
    case QJsonValue::Object: {
        FUZZ_CHECK(text.has_value(), u"a list or object without a text form"_s);
        const std::optional<QJsonDocument> doc = fuzz::parseDocument(text->toUtf8());
        // Text that does not parse becomes a null value, which equals no list or object, so the
        // comparison below fails for it as well.
        const QJsonValue back = !doc ? QJsonValue()
            : doc->isArray()         ? QJsonValue(doc->array())
                                     : QJsonValue(doc->object());
        FUZZ_CHECK(back == v, u"a text form that reads as another value: "_s + *text);
        break;
    }
    }
    FUZZ_CHECK(!jsonKindName(v).isEmpty(), u"a value of no kind"_s);
}

// Each key of an object through the reader: a text, an integer, or a failure that names the key.
void checkReader(const QJsonObject& object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        JsonReader r(object);
        const std::optional<QString> text = r.string(key);
        // Null counts as absent: it gives no value and no failure, while 5 read as a text gives no
        // value and a failure.
        const bool nothing = v.isNull() || v.isUndefined();
        FUZZ_CHECK(text.has_value() == v.isString(), u"read as a text or not against its kind: "_s + key);
        FUZZ_CHECK(r.failed() == (!nothing && !v.isString()), u"a text read failed or not against its kind: "_s + key);
        if (r.failed())
            FUZZ_CHECK(r.error().startsWith(key + u": "_s), u"a failure that names another field: "_s + r.error());

        // A second reader, so that a failure of the text read cannot count against the integer
        // read.
        JsonReader n(object);
        const std::optional<qint64> number = n.integer(key);
        FUZZ_CHECK(
            number == (nothing ? std::nullopt : jsonInteger(v)), u"an integer read is not the value's: "_s + key);
        FUZZ_CHECK(n.failed() == (!nothing && !number), u"an integer read failed or not against its kind: "_s + key);
        // Only whether a result comes back matters, not the 1: it must be there exactly when the
        // reader has not failed.
        const std::optional<int> result = n.result(1, nullptr);
        FUZZ_CHECK(result.has_value() != n.failed(), u"a result despite a failure, or none without one"_s);
    }
}

void run(const QByteArray& input)
{
    // Any JSON text, a bare value included, as the API client reads a body.
    QJsonParseError error;
    // The brackets let a bare 5 parse, as [5]. They also make a list of two from "1,2" and an
    // empty list from empty input.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + input + ']', &error);
    if (error.error != QJsonParseError::NoError)
        return;
    // A named std::function, because the lambda has to call itself; it captures itself by
    // reference and is used only within this run.
    std::function<void(const QJsonValue&)> walk = [&walk](const QJsonValue& v) {
        checkValue(v);
        if (v.isArray()) {
            for (const QJsonValue child : v.toArray())
                walk(child);
        } else if (v.isObject()) {
            checkReader(v.toObject());
            for (const QJsonValue child : v.toObject())
                walk(child);
        }
    };
    // The wrapping list is itself checked first, so even empty input tests one value.
    walk(doc.array());
}

}

VELMORA_FUZZ_TARGET(json_reader, nullptr, run)
