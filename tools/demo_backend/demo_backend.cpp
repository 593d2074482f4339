/*
 * Sets up the demo server and holds what the handlers share: loading the JSON data, choosing the
 * student and checking requests. A login runs selectStudent(), which sets the folder data() looks
 * in first, and then issues a new token. Later requests pass isSignedIn() only with that token and
 * the id found in the same student's login record, so a change of student changes both the data
 * and the accepted id.
 */
#include "demo_backend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QUuid>

// The token is random from the start, so that isSignedIn() has a value no caller knows until a
// login hands one out.
DemoBackend::DemoBackend(const QString& dataDirectory, QObject* parent)
    : QObject(parent)
    , m_dataDirectory(dataDirectory)
    , m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_stub.setFixtureDirectory(dataDirectory);
    installLogin();
    installDashboard();
    installStudent();
    installCareer();
    installPolicies();
    installShell();
    installEvents();
    servePublicFiles();
    serveVideos();
    installWelcomeVideo();
    installResume();
    installForms();
    installRequests();
    installOrientation();
    installVle();
    installFace();
    installAnswerReview();
    installPassword();
    installRecords();
}

// The choice is made file by file: with the folder new_student, login_record is read from
// new_student/login_record.json if that exists, otherwise from the shared login_record.json.
// Nothing is cached, so a call after a change of student sees the new student's data. Text that is
// not a JSON object also gives an empty object.
QJsonObject DemoBackend::data(const QString& name) const
{
    const QDir root(m_dataDirectory);
    QFile own(root.filePath(m_studentFolder + u'/' + name + u".json"_qs));
    QFile shared(root.filePath(name + u".json"_qs));
    QFile& f = !m_studentFolder.isEmpty() && own.exists() ? own : shared;
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Replacing in the raw text before parsing reaches strings at any depth. The origin is asked
    // for at each call, not stored at construction.
    const QByteArray text = f.readAll().replace("{origin}", m_stub.origin().toUtf8());
    return QJsonDocument::fromJson(text).object();
}

void DemoBackend::installLogin()
{
    m_stub.setHandler(u"std_login_api.php"_qs, u"login_user_std"_qs, [this](const RecordedRequest& r) {
        const QString user = r.value(QStringLiteral("username"));
        const QString pass = r.value(QStringLiteral("raw_pass"));
        if (!selectStudent(user))
            return StubAnswer::json(QJsonObject { { u"status"_qs, 404 }, { u"message"_qs, u"User not found"_qs } });
        if (pass != passwordOf(user))
            return StubAnswer::json(QJsonObject { { u"status"_qs, 401 }, { u"message"_qs, u"Invalid password"_qs } });
        // A token of each sign-in's own: the previous student's no longer opens anything.
        m_token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // This has to come after selectStudent(), since the folder set there decides whose record
        // is loaded. The insert overwrites any token the file holds.
        QJsonObject record = data(QStringLiteral("login_record"));
        record.insert(u"token"_qs, m_token);
        if (m_noPopups)
            record.insert(u"welcome_video"_qs, false);
        applyPolicyAnswers(record);
        return StubAnswer::json(record);
    });
    // The reset link goes nowhere: the demo only answers as the backend would.
    m_stub.setHandler(u"forgot_password"_qs, QString(), [](const RecordedRequest& r) {
        if (r.value(QStringLiteral("email")).compare(QLatin1String(demoEmail), Qt::CaseInsensitive) != 0)
            return StubAnswer::json(QJsonObject { { u"status"_qs, 404 }, { u"message"_qs, u"Email not found"_qs } });
        return StubAnswer::json(QJsonObject { { u"status"_qs, 200 }, { u"message"_qs, u"Reset link sent"_qs } });
    });
}

// An unknown address returns false and leaves the e-mail and the folder as they were. For the demo
// student the folder is emptied, which makes data() use the shared files.
bool DemoBackend::selectStudent(const QString& email)
{
    const bool known = email.compare(QLatin1String(demoEmail), Qt::CaseInsensitive) == 0
        || email.compare(QLatin1String(newStudentEmail), Qt::CaseInsensitive) == 0;
    // Lower case gives one spelling per student, however the address was typed at login.
    if (known)
        m_studentEmail = email.toLower();
    if (email.compare(QLatin1String(demoEmail), Qt::CaseInsensitive) == 0)
        m_studentFolder.clear();
    else if (email.compare(QLatin1String(newStudentEmail), Qt::CaseInsensitive) == 0)
        m_studentFolder = u"new_student"_qs;
    else
        return false;
    return true;
}

// The folder is walked once, at construction, so this registers only files that exist by then. As
// an example, public/img/a.png is served at /demo/img/a.png. Without a public folder the loop has
// nothing to do.
void DemoBackend::servePublicFiles()
{
    const QDir root(QDir(m_dataDirectory).filePath(u"public"_qs));
    const QMimeDatabase types;
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // MatchExtension takes the type from the file name alone, so no file is opened here to
        // guess its content.
        m_stub.serveFile(u"/demo/"_qs + root.relativeFilePath(file), file,
            types.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8());
    }
}

QString DemoBackend::studentId() const
{
    return data(QStringLiteral("login_record")).value(u"student_id"_qs).toString();
}

bool DemoBackend::isSignedIn(const RecordedRequest& request, bool byCodeToo) const
{
    const QString student = request.value(QStringLiteral("student_id"));
    // The code is compared only if the caller allows it and the id did not match. Both values come
    // from the current student's login record, so the id of the other student fails even with the
    // right token.
    const bool named = student == studentId()
        || (byCodeToo && student == data(QStringLiteral("login_record")).value(u"student_code"_qs).toString());
    return request.value(QStringLiteral("auth_token")) == m_token && named;
}

StubAnswer DemoBackend::unauthorized()
{
    return StubAnswer::json(QJsonObject { { u"status"_qs, 401 }, { u"message"_qs, u"Unauthorized access"_qs } });
}
