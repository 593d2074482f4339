#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

#include "backend_stub.h"
#include "face_service_stub.h"

// The demo backend: the stub with a coherent data set for its demo students and in-memory state,
// so that what the program posts shows up again. The student who signed in last is the one whose
// data it answers with (the demo serves one program at a time).
class DemoBackend final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* demoEmail = "demo.student@velmora.example";
    static constexpr const char* demoPassword = "demo1234";
    // A new student in orientation, who has yet to update the personal details; same password.
    static constexpr const char* newStudentEmail = "new.student@velmora.example";
    // The welcome video the demo plays: the stand-in player interface plays an id starting "clock"
    // for 20 seconds.
    static constexpr const char* welcomeVideoId = "clockintro1";

    explicit DemoBackend(const QString& dataDirectory, QObject* parent = nullptr);
    BackendStub& stub() { return m_stub; }

    // Loads <data>/<name>.json with every "{origin}" replaced by the server's origin, so that the
    // data can point at the pictures and pages under <data>/public; an empty object when missing.
    // The student signed in now may have a file of their own under <data>/<their folder>/.
    QJsonObject data(const QString& name) const;
    // Signs in as `email` for the following requests, as a login does (tests use it directly).
    bool selectStudent(const QString& email);

    // The dashboard reply for the demo student at `now`: today's classes with one under way, the
    // events and notices dated around today.
    QJsonObject dashboardAt(const QDateTime& now) const;

    // The device key the program computes on this computer for the demo student: the demo backend
    // runs beside the program, so the student's registered computer is always the one asking.
    QString thisComputersKey() const;

    // Records both policies as accepted, as for a student who answered them before: the next
    // login goes straight to the dashboard.
    void acceptPolicies();
    // This computer has no device record yet: the VLE tab leads to face registration.
    void startWithoutDeviceRecord() { m_newDevice = true; }
    // The dashboard has no popups and the login asks for no welcome video: a start that loads no
    // web engine or media player, whose figures compare with those of earlier builds.
    void startWithoutPopups() { m_noPopups = true; }
    // The dashboard lists no video popup: nothing loads the media player at the dashboard (for
    // measurements of the dashboard itself).
    void leaveOutVideoPopups() { m_videoPopups = false; }
    // The dashboard lists no popups, and the login still asks for the welcome video (so the home
    // page has its video gallery): a walk through the dashboard that meets no popup.
    void leaveOutPopups() { m_popupsListed = false; }
    // The outside face service the settings name (one face, verified, score 0.87).
    FaceServiceStub& faceService() { return *m_faceService; }

    // The requests the student sent through the request forms in this run, oldest first, each as
    // the backend lists a submitted request ("Pending").
    const QList<QJsonObject>& submissions() const { return m_submissions; }
    // The record of one request form of <data>/forms.json (its name, fields key and fields);
    // empty for another id.
    QJsonObject requestForm(const QString& formId) const;

private:
    void installLogin();
    void installDashboard();
    // The user information and the device registration of the demo student.
    void installStudent();
    // Workshop scores, events and the job board with its applications (demo_career.cpp).
    void installCareer();
    // The workshops with their tests and questions, and the answers sent to them (demo_career.cpp).
    void installWorkshops();
    // The two policy answers and the device details posted after them (demo_policies.cpp).
    void installPolicies();
    // Puts the policy answers given so far into a login record.
    void applyPolicyAnswers(QJsonObject& record) const;
    // What the dashboard loads at its start besides the record and the user information, and the
    // read marks of the notifications.
    void installShell();
    // The events page's events (demo_events.cpp).
    void installEvents();
    // <data>/public/<path> is served at /demo/<path>.
    void servePublicFiles();
    // The media of the video popup (demo_videos.cpp).
    void serveVideos();
    // The welcome video's stand-ins and its report (demo_welcome_video.cpp).
    void installWelcomeVideo();
    // The demo student's resume, kept in memory and changed by what the wizard saves, and the
    // option lists of its steps (demo_resume.cpp).
    void installResume();
    // The six request forms' fields and what is sent with them (demo_forms.cpp).
    void installForms();
    // The forms of the Inquiry tab's grid and the requests sent (demo_forms.cpp).
    void installRequests();
    QJsonObject& resume();
    // The new student's orientation pages: scorecard, video upload and the details form
    // (demo_orientation.cpp).
    void installOrientation();
    // The orientation keys of the dashboard record of the student signed in now.
    void applyOrientation(QJsonObject& reply) const;
    // The learning environment's start address, enciphered as the backend hands it out (demo_vle.cpp).
    void installVle();
    // The face service and the device records that face registration creates or updates, kept in
    // memory with their photos (demo_face.cpp).
    void installFace();
    // The device records of the student signed in now.
    QJsonArray deviceRecords() const;
    // Submitted reviews, courses and teachers, and review uploads (demo_answer_review.cpp).
    void installAnswerReview();
    // The password change of the profile page (demo_profile.cpp).
    void installPassword();
    // The password of `email` in this run: the demo password until the student changes it.
    QString passwordOf(const QString& email) const;
    // Examination reports, evaluation forms, fee vouchers and the privilege-club page
    // (demo_records.cpp).
    void installRecords();

    QString studentId() const;
    // Whether the request carries the token this server issued at login, for the demo student
    // (named by id, or also by code where the program sends the code in its place).
    bool isSignedIn(const RecordedRequest& request, bool byCodeToo = false) const;
    // What the backend answers a request without a valid token: HTTP 200, body status 401.
    static StubAnswer unauthorized();

    BackendStub m_stub;
    QSet<qint64> m_appliedJobs; // job ids the demo student applied for in this run
    QHash<QString, int> m_quizAttempts; // workshop id -> attempts used in this run
    QSet<QString> m_submittedTests; // "<workshop id>/<type>/<title>" answered in this run
    QString m_dataDirectory;
    QString m_token;
    QHash<QString, QString> m_policyAnswers; // policy type -> "accepted" or "denied"
    std::optional<QJsonObject> m_resume; // read on first use, when the origin is known
    int m_uploads = 0;
    QList<QJsonObject> m_submissions;
    QStringList m_submissionOwners; // the student id of each submission, in the same order
    QString m_studentFolder; // of the student signed in now; empty for the demo student
    QSet<QString> m_detailsUpdated; // students who sent the details form in this run
    int m_startAddressAnswers = 0;
    std::unique_ptr<FaceServiceStub> m_faceService;
    bool m_newDevice = false;
    bool m_noPopups = false;
    bool m_videoPopups = true;
    bool m_popupsListed = true;
    QHash<QString, QJsonObject> m_registeredDevices; // student id -> the record registration posted
    int m_registeredPhotos = 0;
    QJsonArray m_uploadedReviews; // reviews the demo student sent in this run
    QSet<QString> m_readNotifications; // auto_ids the student marked read in this run
    QString m_studentEmail; // of the student signed in now, in small letters
    QHash<QString, QString> m_passwords; // e-mail in small letters -> password changed in this run
};
