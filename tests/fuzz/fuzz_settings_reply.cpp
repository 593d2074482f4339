// The settings reply (the face service's address and key, the support contacts) on any object of
// the input, and the settings request built for the input taken as a student id.
#include <QUrlQuery>

#include "app/providers/settings_provider.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// The texts the reply holds at `key` in the objects of its list `list`.
QStringList textsAt(const QJsonObject& reply, const QString& list, const QString& key)
{
    QStringList texts;
    for (const QJsonValue element : reply.value(list).toArray())
        if (const std::optional<QString> text = jsonTextForm(element.toObject().value(key)))
            texts << *text;
    return texts;
}

void checkReply(const QJsonObject& reply)
{
    SettingsProvider settings;
    QString error;
    if (!settings.extractKeys(reply, &error)) {
        FUZZ_CHECK(error.startsWith(u"face_verification "_s) || error.startsWith(u"contact_information "_s),
            u"settings refused without naming their field: "_s + error);
        return;
    }
    // Nothing is made up: every field kept is a text of the reply where that field belongs.
    const auto from = [&reply](const std::optional<QString>& kept, const QString& list, const QString& key) {
        return !kept || textsAt(reply, list, key).contains(*kept);
    };
    FUZZ_CHECK(from(settings.faceVerificationUrl(), u"face_verification"_s, u"url"_s)
            && from(settings.faceVerificationKey(), u"face_verification"_s, u"key"_s)
            && from(settings.whatsappNumber(), u"contact_information"_s, u"key1"_s)
            && from(settings.supportEmail(), u"contact_information"_s, u"key1"_s)
            && from(settings.supportPhone(), u"contact_information"_s, u"key1"_s),
        u"settings kept that the reply does not hold: "_s + fuzz::compact(reply));
}

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, checkReply);

    // Whatever the id, the request asks for the settings of that very student and nothing more.
    const QString studentId = QString::fromUtf8(input);
    const std::optional<QString> path = SettingsProvider::settingsRequestPath(studentId);
    FUZZ_CHECK(path.has_value() != studentId.isEmpty(), u"a settings request for no student"_s);
    if (!path)
        return;
    const QUrlQuery query(QUrl(u"https://api.velmora.example/"_s + *path).query(QUrl::FullyEncoded));
    FUZZ_CHECK(query.queryItems(QUrl::FullyDecoded).size() == 4
            && query.queryItemValue(u"student_id"_s, QUrl::FullyDecoded) == studentId,
        u"the settings request names another student: "_s + *path);
}

}

VELMORA_FUZZ_TARGET(settings_reply, nullptr, run)
