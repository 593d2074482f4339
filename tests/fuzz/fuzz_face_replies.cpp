// The outside face service's answers (the registration's face check and its refusal, the
// verification's score and its refusal) as any body may come, and the addresses the face pages
// send to: a registered photo's share link turned into its download address.
#include <QUrl>

#include <cmath>

#include "app/providers/face_registration_provider.h"
#include "app/providers/face_replies.h"
#include "app/providers/face_verification_provider.h"
#include "build_settings.h"
#include "core/api/secure_address.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

bool isJsonObject(const QByteArray& body)
{
    const std::optional<QJsonValue> parsed = parseJsonText(body);
    return parsed && parsed->isObject();
}

void checkReplies(const QByteArray& body)
{
    const bool object = isJsonObject(body);

    const face_replies::FaceCheck check = face_replies::readFaceCheck(body);
    FUZZ_CHECK(object || !check.readable, u"a face check read from an answer that is no object"_s);
    FUZZ_CHECK(check.readable || (!check.verified && check.probeFaces == 0), u"an unreadable face check with values"_s);

    const QString fallback = FaceRegistrationProvider::validationFailedText;
    const QString reason = face_replies::refusalReason(body, fallback);
    FUZZ_CHECK(!reason.trimmed().isEmpty(), u"a refusal shown without a reason"_s);
    FUZZ_CHECK(object || reason == fallback, u"a refusal's reason from an answer that is no object"_s);

    const face_replies::Score score = face_replies::readScore(body);
    FUZZ_CHECK(score.value.has_value() == score.failure.isEmpty(), u"a score with a failure, or neither"_s);
    FUZZ_CHECK(object || !score.value, u"a score read from an answer that is no object"_s);
    if (score.value) {
        // The score decides the verification and is shown: a number, and shown as that number.
        FUZZ_CHECK(std::isfinite(*score.value), u"a score that is no finite number"_s);
        const QString shown = FaceVerificationProvider::scoreText(*score.value);
        bool ok = false;
        const double back = shown.toDouble(&ok);
        FUZZ_CHECK(ok && back == *score.value, u"a score shown as another number: "_s + shown);
    }

    const face_replies::RefusalMessage message = face_replies::refusalMessage(body);
    FUZZ_CHECK(!(message.text && message.malformed), u"a refusal both read and malformed"_s);
    FUZZ_CHECK(object || (!message.text && !message.malformed), u"a refusal read from an answer that is no object"_s);
}

void checkAddress(const QString& address)
{
    // A share link becomes the file-sharing service's own https address of the same file;
    // anything else is sent as it came (and then refused unless it is an https address).
    const QString direct = FaceVerificationProvider::convertToDirectDownloadLink(address);
    if (direct != address) {
        const QUrl url(direct);
        FUZZ_CHECK(url.isValid() && url.scheme() == u"https" && url.host() == BuildSettings::FILE_SHARING_HOST()
                && isSecureRequestUrl(url),
            u"a share link turned into another place: "_s + direct);
    }
    const QString clean = FaceVerificationProvider::cleanBase64(address);
    static const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="_s;
    for (const QChar c : clean)
        FUZZ_CHECK(alphabet.contains(c), u"a character outside base64 kept"_s);
}

void run(const QByteArray& input)
{
    checkReplies(input);
    checkAddress(QString::fromUtf8(input));
}

}

VELMORA_FUZZ_TARGET(face_replies, nullptr, run)
