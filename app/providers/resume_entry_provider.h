#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/data/session_guard.h"
#include "core/models/resume_entry_kind.h"
#include "core/models/resume_record.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// Saves and deletes the entries of one resume list on the backend, one request an entry. The four
// lists (education, experience, skills, activities) share this mechanism; what differs between
// them is their ResumeEntryKind. The entries stay in the resume record: a save gets the step's list
// and writes the ids the backend gives back into those very entries.
class ResumeEntryProvider : public MyChangeNotifier {
    Q_OBJECT
public:
    // While a save or a delete runs.
    bool isLoading() const { return m_requests.isRunning(); }
    // The last failure's text, for the step's snackbar; empty when the step should use its own.
    const QString& message() const { return m_message; }
    const ResumeEntryKind& kind() const { return m_kind; }

    // Logout: not loading, no message, notify.
    void reset() override;

protected:
    explicit ResumeEntryProvider(ResumeEntryType type);

    // Sends every entry at once and waits for all: true when each was accepted. When a new entry
    // was accepted without an id coming back, the record is reloaded before the answer, so that
    // the next save updates that entry instead of inserting it again. Each call sends its own.
    QCoro::Task<bool> saveList(ResumeEntryList entries);
    // Deletes the saved entry with this id; an entry that was never saved needs no request. Each
    // call sends its own.
    QCoro::Task<bool> deleteEntry(QString id);

private:
    // An answer as the entry's judge reads it.
    struct Reply {
        // "Server error (…)." for an answer whose HTTP status is not 200 or 201, or that never came.
        std::optional<QString> serverError;
        QJsonObject body;
        std::optional<qint64> status; // the body's status when it is a number or a number's text
        std::optional<QString> message; // the body's message as the server wrote it

        // The one rule of success: a status the body gives as a number decides (200 is success);
        // without one, the message does, when it says one of `words` and nothing against it.
        bool succeeded(const QList<QStringList>& words) const;
    };
    struct EntryOutcome {
        bool accepted = false;
        bool insertedWithoutId = false;
        std::optional<QString> error; // a failure that ends the whole save
    };

    QCoro::Task<bool> sendList(ResumeEntryList entries);
    QCoro::Task<bool> sendDelete(QString id);
    QCoro::Task<EntryOutcome> saveEntry(ResumeEntryPtr entry, QString token, QString studentId, SessionGuard session);
    // Posts the fields and reads the answer; throws std::runtime_error for a body that is no object.
    QCoro::Task<Reply> post(ApiFields fields);
    // The signed-in student's id (the login record's); a record that does not read is logged.
    std::optional<QString> studentId() const;

    const ResumeEntryKind& m_kind;
    ApiService m_api;
    platform::SingleFlight m_requests { platform::SingleFlight::Mode::EachRuns, [this] { notifyListeners(); } };
    QString m_message;
};
