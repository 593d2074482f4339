// The backend's short answers to an upload (a profile save, a resume PDF): the body as it may
// come (an object, JSON text in a string, anything else), read as the providers read it.
#include <stdexcept>

#include "core/models/profile_update_response_model.h"
#include "core/models/resume_pdf_response_model.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// Whether `status` says the upload was taken: "success" (or, for the PDF, "ok") in any letter
// case, or 200.
bool saysTaken(const QJsonValue& status, bool okToo)
{
    if (status.isString()) {
        const QString text = status.toString().toLower();
        return text == u"success" || (okToo && text == u"ok") || status.toString() == u"200";
    }
    return status.isDouble() && status.toDouble() == 200;
}

template <typename Answer> void checkAnswer(const QJsonObject& json, bool okToo)
{
    const Answer answer = Answer::fromJson(json);
    const QString sent = fuzz::compact(json);
    FUZZ_CHECK(answer.status() == jsonTextForm(json.value(u"status"_s)).value_or(QString()),
        u"an answer's status changed: "_s + sent);
    FUZZ_CHECK(answer.message() == jsonTextForm(json.value(u"message"_s)).value_or(QString()),
        u"an answer's message changed: "_s + sent);
    // A refusal, or an answer that says nothing, is never taken for a success.
    FUZZ_CHECK(answer.isSuccess() == saysTaken(json.value(u"status"_s), okToo),
        (answer.isSuccess() ? u"an upload taken for done: "_s : u"a done upload taken for a failure: "_s) + sent);
}

void checkBody(const QJsonValue& body)
{
    const std::optional<QJsonObject> decoded = jsonObjectBody(body);
    if (!decoded) {
        // Refused as no object: only a body that is no object, nor JSON text of one.
        const std::optional<QJsonValue> inner
            = body.isString() ? parseJsonText(body.toString().toUtf8()) : std::optional<QJsonValue>();
        FUZZ_CHECK(!body.isObject() && !(inner && inner->isObject()), u"an object answer refused"_s);
        return;
    }
    const QJsonObject& object = *decoded;
    FUZZ_CHECK(body.isObject() || body.isString(), u"an answer that is no object read as one"_s);
    if (body.isObject())
        FUZZ_CHECK(object == body.toObject(), u"an object answer changed on reading"_s);
    checkAnswer<ProfileUpdateResponseModel>(object, false);
    checkAnswer<ResumePdfResponseModel>(object, true);
}

void run(const QByteArray& input)
{
    // The body as a JSON reply hands it over, and as a text reply does.
    if (const std::optional<QJsonValue> parsed = parseJsonText(input))
        checkBody(*parsed);
    checkBody(QJsonValue(QString::fromUtf8(input)));
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) { checkBody(json); });
}

}

VELMORA_FUZZ_TARGET(upload_answers, nullptr, run)
