#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "app/providers/face_outcome.h"
#include "core/api/face_service_client.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"

// Compares a fresh photo of the student's face with the one registered for this computer: the
// registered photo is downloaded, the new one shrunk off the UI thread, and the outside face
// service scores the two; above 0.6 the comparison has passed, and the page opens the
// learning-environment browser. Created on its first lookup; the logout does not reset it.
//
// `context` is the verification page: once it has gone, the comparison stops with nothing to show.
class FaceVerificationProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    static constexpr double passScore = 0.6;
    static constexpr int probeWidth = 720;
    static inline const QString credentialsMissingText
        = QStringLiteral("Verification credentials not found in Settings. Please ensure settings are loaded.");
    static inline const QString referenceMissingText = QStringLiteral(
        "Could not retrieve the reference image from server. Ensure the profile picture link is accessible.");

    // While a verification runs.
    bool isLoading() const { return m_verification.isRunning(); }
    // Runs the page's `verify` as a verification: from the press to the photo, the comparison and
    // its outcome, the provider is loading. Each press runs its own.
    template <typename Page> QCoro::Task<> runVerification(Page* page, QCoro::Task<> (Page::*verify)())
    {
        QCoro::Task<> run = m_verification.run(page, verify);
        if (m_verification.isRunning()) // under way past its first wait: loading
            notifyListeners();
        return run;
    }

    // The comparison of `square` (the new photo, JPEG) with the photo at `registeredPhoto`: passed,
    // or the warning dialog that says why not.
    QCoro::Task<FaceOutcome> checkImageOpenCV(QPointer<QWidget> context, QByteArray square, QString registeredPhoto);
    // The registered photo's bytes in base64; none when it cannot be downloaded or is a web page.
    QCoro::Task<std::optional<QString>> networkImageToBase64(QString address);
    // A share address of the file-sharing service ("…/d/<id>…") as its direct-view address.
    static QString convertToDirectDownloadLink(const QString& address);
    // `jpeg` shrunk (or enlarged) to 720 pixels wide at quality 40, off the UI thread; the input
    // when that fails.
    QCoro::Task<QByteArray> compressCurrentImage(QByteArray jpeg);
    static QByteArray decodeAndResizeInIsolate(const QByteArray& jpeg);
    // Only the characters of base64.
    static QString cleanBase64(const QString& text);
    // "0.0" for zero, a whole number without decimals, else the shortest exact form.
    static QString scoreText(double score);

    // "Server Issue" with the answer's message, or "Server error (<status>).".
    static FaceOutcome handleErrorResponse(int status, const QByteArray& body);

    void clearSessionData() override { }

private:
    // Where a comparison stops because its page has gone: nothing to show.
    static FaceOutcome endWithoutPage();

    FaceServiceClient m_client;
    platform::SingleFlight m_verification { platform::SingleFlight::Mode::EachRuns, [this] { notifyListeners(); } };
};
