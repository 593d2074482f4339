// The request forms' replies: the forms of the grid and the submitted requests, on any object of
// the input.
#include <QRegularExpression>
#include <QUrl>

#include "build_settings.h"
#include "core/models/forms/show_data.h"
#include "core/models/forms/submitted_show_data.h"
#include "fuzz_json.h"
#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"

using namespace Qt::StringLiterals;

namespace {

void checkRequest(const QJsonObject& json, const SubmittedShowData& request)
{
    // What the backend sent comes back out as it came, but for the card picture's address.
    const QJsonObject written = request.toJson();
    for (const QString& key : SubmittedShowData::keys()) {
        if (key == u"current_picture")
            continue;
        const QJsonValue sent = json.value(key);
        FUZZ_CHECK(written.value(key) == (sent.isUndefined() ? QJsonValue(QJsonValue::Null) : sent),
            u"a request's "_s + key + u" changed on reading: "_s + fuzz::compact(json));
    }
    // The picture is the one sent, or the file-sharing service's own address of it.
    const std::optional<QString> sent = jsonTextForm(json.value(u"current_picture"_s));
    const std::optional<QString> picture = request.currentPicture();
    if (picture != sent) {
        const QUrl direct(*picture);
        FUZZ_CHECK(direct.scheme() == u"https"
                && picture->startsWith(u"https://"_s + BuildSettings::FILE_SHARING_HOST() + u"/uc?"_s),
            u"a card picture moved to another address: "_s + picture.value_or(QString()));
    }
    // The table's date is a day written out, or nothing.
    static const QRegularExpression day(uR"(^\d{1,2} [A-Z][a-z]{2}, -?\d+$)"_s);
    const QString date = FeesCard::dateText(request);
    FUZZ_CHECK(date.isEmpty() || day.match(date).hasMatch(), u"a date cell that is no day: "_s + date);
}

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        fuzz::checkRecord<ShowData>(json);
        fuzz::checkRecord<SubmittedShowData>(json);
        if (const auto request = SubmittedShowData::fromJson(json))
            checkRequest(json, *request);
    });
}

}

VELMORA_FUZZ_TARGET(request_records, nullptr, run)
