#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <optional>

#include "backend_stub.h"

// The demo backend: the stub with a coherent data set for one demo student and in-memory state,
// so that what the program posts shows up again.
class DemoBackend final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* demoEmail = "demo.student@velmora.example";
    static constexpr const char* demoPassword = "demo1234";

    explicit DemoBackend(const QString& dataDirectory, QObject* parent = nullptr);
    BackendStub& stub() { return m_stub; }

    // Loads <data>/<name>.json with every "{origin}" replaced by the server's origin, so that the
    // data can point at the pictures and pages under <data>/public; an empty object when missing.
    QJsonObject data(const QString& name) const;

    // The dashboard reply for the demo student at `now`: today's classes with one under way, the
    // events and notices dated around today.
    QJsonObject dashboardAt(const QDateTime& now) const;

    // The device key the program computes on this computer for the demo student: the demo backend
    // runs beside the program, so the student's registered computer is always the one asking.
    QString thisComputersKey() const;

    // Records both policies as accepted, as for a student who answered them before: the next
    // login goes straight to the dashboard.
    void acceptPolicies();

private:
    void installLogin();
    void installDashboard();
    // The user information and the device registration of the demo student.
    void installStudent();
    // Workshop scores, events and the job board with its applications (demo_career.cpp).
    void installCareer();
    // The two policy answers and the device details posted after them (demo_policies.cpp).
    void installPolicies();
    // Puts the policy answers given so far into a login record.
    void applyPolicyAnswers(QJsonObject& record) const;
    // What the dashboard loads at its start besides the record and the user information.
    void installShell();
    // <data>/public/<path> is served at /demo/<path>.
    void servePublicFiles();
    // The media of the video popup (demo_videos.cpp).
    void serveVideos();
    // The demo student's resume, kept in memory and changed by what the wizard saves, and the
    // option lists of its steps (demo_resume.cpp).
    void installResume();
    QJsonObject& resume();
    // The learning environment's start address, enciphered as the backend hands it out (demo_vle.cpp).
    void installVle();

    QString studentId() const;
    // Whether the request carries the token this server issued at login, for the demo student
    // (named by id, or also by code where the program sends the code in its place).
    bool isSignedIn(const RecordedRequest& request, bool byCodeToo = false) const;
    // What the backend answers a request without a valid token: HTTP 200, body status 401.
    static StubAnswer unauthorized();

    BackendStub m_stub;
    QSet<qint64> m_appliedJobs; // job ids the demo student applied for in this run
    QString m_dataDirectory;
    QString m_token;
    QHash<QString, QString> m_policyAnswers; // policy type -> "accepted" or "denied"
    std::optional<QJsonObject> m_resume; // read on first use, when the origin is known
    int m_uploads = 0;
    int m_startAddressAnswers = 0;
};
