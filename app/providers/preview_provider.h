#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// Uploads the resume PDF the preview step exported; the backend lists it among the student's
// resumes from the next load of the record on.
class PreviewProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    bool isLoading() const { return m_upload.isRunning(); }
    // Why the last upload failed; empty when it did not, or when it never reached the backend.
    const QString& errorMessage() const { return m_errorMessage; }

    // Sends the file at `path` as the student's career resume; true when the backend took it.
    // Signed out (no student id stored) nothing is sent and the answer is false with no message.
    QCoro::Task<bool> uploadResumePdf(QString path);
    // Logout: not loading, no message.
    void reset() override;

private:
    QCoro::Task<bool> sendPdf(QString path);
    bool finish(bool accepted, QString message = {});

    ApiService m_api;
    // Its end notifies, with isLoading() false.
    platform::SingleFlight m_upload { [this] { notifyListeners(); } };
    QString m_errorMessage;
};
