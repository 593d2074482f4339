/*
 * Scores a fresh photo against the registered one and turns the result into a FaceOutcome.
 * checkImageOpenCV drives the steps in order: read the service's settings, download the registered
 * photo as base64, shrink the new one on a worker thread, send both, then judge the status and the
 * score. The download, the shrinking and the request each suspend the coroutine, so provider and
 * page are checked again after each. Problems on the way gather in one Failure and end in a
 * "Verification Error" dialog, while refusals by the service go through handleErrorResponse.
 */
#include "app/providers/face_verification_provider.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtConcurrent>

#include <QCoroFuture>

#include <cmath>

#include "app/providers/app_provider.h"
#include "app/providers/face_replies.h"
#include "app/providers/settings_provider.h"
#include "build_settings.h"
#include "core/models/json_reader.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFaceVerification, "velmora.face.verification")

namespace {

// 90 seconds, the fallback handed to faceTimeoutSetting for the download and for the comparison
// alike.
constexpr int kDefaultTimeoutMs = 90000;
constexpr int kProbeQuality = 40;

// What ends a comparison early: its text goes into "Details: ".
struct Failure {
    QString text;
};

}

FaceOutcome FaceVerificationProvider::endWithoutPage()
{
    qCDebug(lcFaceVerification) << "[FaceVerificationProvider] comparison ended: the page closed";
    return {};
}

QCoro::Task<FaceOutcome> FaceVerificationProvider::checkImageOpenCV(
    QPointer<QWidget> context, QByteArray square, QString registeredPhoto)
{
    // Turns null if this provider is destroyed during a wait. It is tested before the page, and
    // before m_client or any other member is used again.
    QPointer<FaceVerificationProvider> self(this);
    std::optional<Failure> failure;
    const SettingsProvider& settings = AppProvider::registry().of<SettingsProvider>();
    // Local copies taken before the first wait, so one comparison keeps the same address and key
    // even if the settings change meanwhile.
    const std::optional<QString> url = settings.faceVerificationUrl();
    const std::optional<QString> key = settings.faceVerificationKey();
    if (!url || !key) {
        failure = Failure { credentialsMissingText };
    } else {
        const std::optional<QString> gallery = co_await networkImageToBase64(registeredPhoto);
        if (!self)
            co_return FaceOutcome {};
        if (!context)
            co_return endWithoutPage();
        if (!gallery) {
            failure = Failure { referenceMissingText };
        } else {
            const QByteArray compressed = co_await compressCurrentImage(square);
            if (!self)
                co_return FaceOutcome {};
            if (!context)
                co_return endWithoutPage();
            const QString probe = cleanBase64(QString::fromLatin1(compressed.toBase64()));
            const int timeoutMs = faceTimeoutSetting(BuildSettings::FACE_VERIFICATION_TIMEOUT_MS(), kDefaultTimeoutMs);
            const FaceServiceReply reply = co_await m_client.compare(*url, *key, *gallery, probe, timeoutMs);
            if (!self)
                co_return FaceOutcome {};
            // No answer, or a status above 599, ends here, so 600 reads "Server error (600).". Any
            // other status but 200, even 204, goes to handleErrorResponse, which looks for a
            // message in the body.
            if (!reply.answered() || *reply.status > 599) {
                failure = Failure { reply.answered() ? u"Server error (%1)."_s.arg(*reply.status) : reply.failure };
            } else if (*reply.status != 200) {
                co_return handleErrorResponse(*reply.status, reply.body);
            } else {
                const face_replies::Score score = face_replies::readScore(reply.body);
                if (!score.value) {
                    failure = Failure { score.failure };
                } else {
                    const double value = *score.value;
                    qCDebug(lcFaceVerification).noquote() << u"[FaceVerificationProvider] score "_s + scoreText(value);
                    // Strictly above: 0.6 itself does not pass, 0.61 does. An answer without a
                    // score was read as 0 and ends in the warning as "0.0".
                    if (value > passScore)
                        co_return FaceOutcome::passed();
                    co_return FaceOutcome::warning(u"The verification score was "_s + scoreText(value)
                            + u". Please ensure good lighting and try again."_s,
                        u"Face Not Matched"_s);
                }
            }
        }
    }
    // Each branch that has not returned by now has set failure, so it can be dereferenced; a new
    // branch must do the same.
    qCDebug(lcFaceVerification).noquote() << u"[FaceVerificationProvider] comparison failed: "_s + failure->text;
    // A copy, because QString::remove changes the text in place.
    QString text = failure->text;
    co_return FaceOutcome::warning(u"Details: "_s + text.remove(u"Exception: "_s), u"Verification Error"_s);
}

QCoro::Task<std::optional<QString>> FaceVerificationProvider::networkImageToBase64(QString address)
{
    const int timeoutMs = faceTimeoutSetting(BuildSettings::FACE_VERIFICATION_TIMEOUT_MS(), kDefaultTimeoutMs);
    const QString direct = convertToDirectDownloadLink(address);
    const FaceServiceReply reply = co_await m_client.download(direct, timeoutMs);
    if (!reply.answered() || *reply.status < 200 || *reply.status > 299) {
        qCDebug(lcFaceVerification).noquote() << u"[FaceVerificationProvider] registered photo not downloaded: "_s
                + (reply.answered() ? u"status "_s + QString::number(*reply.status) : reply.failure);
        co_return std::nullopt;
    }
    // A success status does not prove a picture: a share link can answer with a web page. The type
    // is lowered first so that "Text/HTML; charset=utf-8" is caught too.
    if (reply.contentType.toLower().contains("text/html") || reply.body.isEmpty()) {
        qCDebug(lcFaceVerification) << "[FaceVerificationProvider] registered photo not downloaded: no picture";
        co_return std::nullopt;
    }
    co_return cleanBase64(QString::fromLatin1(reply.body.toBase64()));
}

// Keeps only the file's id from a share address: one with the path "/d/abc_1/view" gets the path
// and query "/uc?export=view&id=abc_1". Addresses without the configured host or without such an
// id come back unchanged, as does every address when no host is configured.
QString FaceVerificationProvider::convertToDirectDownloadLink(const QString& address)
{
    const QString host = BuildSettings::FILE_SHARING_HOST();
    if (host.isEmpty() || !address.contains(host))
        return address;
    static const QRegularExpression fileId(u"/d/([A-Za-z0-9_-]+)"_s);
    const QRegularExpressionMatch match = fileId.match(address);
    if (!match.hasMatch())
        return address;
    // The port of a stand-in host stays; the service itself has none.
    const QUrl original(address);
    QString authority = host;
    // QUrl::port() is -1 when the address names no port, so nothing is appended then.
    if (original.host() == host && original.port() > 0)
        authority += u':' + QString::number(original.port());
    return u"https://"_s + authority + u"/uc?export=view&id="_s + match.captured(1);
}

QCoro::Task<QByteArray> FaceVerificationProvider::compressCurrentImage(QByteArray jpeg)
{
    // The worker gets its own copy of the bytes and runs a static function, so it touches no
    // member of the provider and does not depend on it staying alive.
    QFuture<QByteArray> work = QtConcurrent::run(&FaceVerificationProvider::decodeAndResizeInIsolate, jpeg);
    const QByteArray result = co_await work;
    co_return result.isEmpty() ? jpeg : result;
}

QByteArray FaceVerificationProvider::decodeAndResizeInIsolate(const QByteArray& jpeg)
{
    const QImage image = QImage::fromData(jpeg);
    if (image.isNull() || image.width() <= 0)
        return jpeg;
    // Keeps the proportions: 1080 x 1920 becomes 720 x 1280, and 480 x 640 grows to 720 x 960. A
    // very flat picture such as 3000 x 2 rounds to height 0, which qMax below lifts to 1, as
    // scaling to no height would give a null image.
    const int height = int(std::lround(double(probeWidth) * image.height() / image.width()));
    const QImage scaled = image.scaled(probeWidth, qMax(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding may leave part of a JPEG in `out`, so the input is returned instead.
    if (!scaled.save(&buffer, "JPEG", kProbeQuality))
        return jpeg;
    return out;
}

// Drops line breaks, spaces and whatever else lies outside the standard alphabet; the '=' padding
// stays.
QString FaceVerificationProvider::cleanBase64(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/'
            || u == u'=')
            clean.append(c);
    }
    return clean;
}

QString FaceVerificationProvider::scoreText(double score)
{
    // Caught before the whole-number case, which would print "0"; negative zero compares equal and
    // also gives "0.0".
    if (score == 0.0)
        return u"0.0"_s;
    // 1.0 gives "1" and 0.4235 stays "0.4235". The bound keeps the cast within qint64's range;
    // larger values take the last line.
    if (std::isfinite(score) && score == std::trunc(score) && std::fabs(score) < 1e15)
        return QString::number(qint64(score));
    return QString::number(score, 'g', QLocale::FloatingPointShortest);
}

FaceOutcome FaceVerificationProvider::handleErrorResponse(int status, const QByteArray& body)
{
    // The fallback for an answer without a message, for example "Server error (503).".
    QString message = u"Server error ("_s + QString::number(status) + u")."_s;
    const face_replies::RefusalMessage reason = face_replies::refusalMessage(body);
    if (reason.malformed) // a reason that is not a text is a malformed answer
        return FaceOutcome::warning(u"Details: "_s + *reason.malformed, u"Verification Error"_s);
    if (reason.text)
        message = *reason.text;
    return FaceOutcome::warning(message, u"Server Issue"_s);
}
