#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <chrono>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "platform/ui/single_flight.h"

class PolicyAnswerPage;

// The answers to the two policies: each is recorded on this computer (login record, preference keys,
// the login provider), reported to the backend, and decides where the student goes next. Accepting
// both also reports this computer's device details once the dashboard is open.
class CodeAndHarassmentProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // Policy types as the backend names them (the harassment one spelled so).
    static inline const QString codeConduct = QStringLiteral("code_conduct");
    static inline const QString harrasmentPolicy = QStringLiteral("harrasment_policy");
    // Answers.
    static inline const QString accepted = QStringLiteral("accepted");
    static inline const QString denied = QStringLiteral("denied");

    CodeAndHarassmentProvider() = default;

    // True while an answer is being stored and posted.
    bool isLoading() const { return m_answers.isRunning(); }

    // Records `answer` for the policy `type` (any type but "code_conduct" is the harassment policy),
    // posts it and, while `page` still exists, has it move on. Each call sends its own.
    QCoro::Task<> sendCodeAndHarassmentData(PolicyAnswerPage* page, QString answer, QString type);
    // The device-details post, while the accepting page `context` still exists.
    QCoro::Task<> sendData(QPointer<QWidget> context, QJsonObject loginRecord, QString token);

    // An answer the backend has not confirmed yet (its pending-sync flag is set).
    struct PendingAnswer {
        QString type;
        QString answer;
        int generation; // answers given to that policy in this run when it was read
    };
    // The answers waiting for the backend, as stored now. A sign-in reads them before it stores
    // its new record, which replaces the stored answers with the backend's.
    QList<PendingAnswer> pendingAnswers() const;
    // For a sign-in whose record has been stored: posts each of `pending` that `loginRecord` does
    // not already hold, with the record's token and student id, and clears the flag of each answer
    // the backend confirms or the record already shows. The caller need not wait for the posts.
    QCoro::Task<> syncPendingAnswers(QList<PendingAnswer> pending, QJsonObject loginRecord);

    // The agree_datetime of an answer given at `at`: local "yyyy-MM-dd HH:mm:ss.zzz", followed by
    // three digits of microseconds when these are not zero.
    static QString agreeDatetime(std::chrono::system_clock::time_point at);

    // Logout: lowers the busy flag, without notifying; an answer under way still moves on from its page.
    void reset() override;

private:
    // `page` is used only while `context`, its widget, exists.
    QCoro::Task<> answerPolicy(QPointer<QWidget> context, PolicyAnswerPage* page, QString answer, QString type);
    // Where the student goes after an answer; nothing when the page is gone.
    void handleLoginResponse(
        QPointer<QWidget> context, PolicyAnswerPage* page, const QString& answer, const QString& type);
    // Reads the stored record and token and posts the device details through sendData.
    QCoro::Task<> sendDataInternal(QPointer<QWidget> context);
    // The policy-answer post; true when the backend confirmed it.
    QCoro::Task<bool> postAnswer(QString token, QString studentId, QString answer, QString type);

    ApiService m_api;
    // Runs from the moment an answer is stored until its post has ended.
    platform::SingleFlight m_answers { platform::SingleFlight::Mode::EachRuns, [this] { notifyListeners(); } };
    // Counts the answers given per policy in this run, so that a late confirmation of an older
    // answer never clears the flag of a newer one.
    int m_codeConductAnswers = 0;
    int m_harassmentAnswers = 0;
};
