/*
 * Runs an ApiService against a DemoBackend listening on a local port and checks which policy
 * answers the backend stores. Each test signs in first, because the login reply supplies the token
 * and student id that a policy post carries, and signs in again at the end to read back what was
 * kept. init() sets up a new backend and client before each run, and the tests count on a first
 * login that shows no answer for the code of conduct.
 */
#include <QJsonObject>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "core/api/api_service.h"
#include "demo_backend.h"

using namespace Qt::StringLiterals;

// The demo backend keeps the policy answers and gives them back at the next login.
class TstDemoPolicies final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void answersComeBackAtTheNextLogin();
    void refusesWhatItCannotKeep_data();
    void refusesWhatItCannotKeep();

private:
    QJsonObject post(const QString& path, const ApiFields& fields);
    QJsonObject signIn();

    // Declared before m_api, so on destruction the client goes first and the backend it talks to
    // outlives it.
    std::unique_ptr<DemoBackend> m_backend;
    std::unique_ptr<ApiService> m_api;
};

// Runs before every test function and every data row. The backend must be listening before its
// address is read, and the address is exported before the client is built.
void TstDemoPolicies::init()
{
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
    m_api = std::make_unique<ApiService>();
}

// Blocks in a nested event loop until the reply is there. An HTTP status other than 200 gives an
// empty object, whose "status" reads as 0, so the refusals tested below must arrive as a status in
// the body of an HTTP 200 reply.
QJsonObject TstDemoPolicies::post(const QString& path, const ApiFields& fields)
{
    const ApiResponse response = QCoro::waitFor(m_api->postRequest(path, fields));
    return response.statusCode == 200 ? response.body.toObject() : QJsonObject();
}

QJsonObject TstDemoPolicies::signIn()
{
    return post(u"std_login_api.php"_s,
        { { u"what_data"_s, u"login_user_std"_s }, { u"username"_s, QString::fromLatin1(DemoBackend::demoEmail) },
            { u"raw_pass"_s, QString::fromLatin1(DemoBackend::demoPassword) } });
}

void TstDemoPolicies::answersComeBackAtTheNextLogin()
{
    const QJsonObject first = signIn();
    // An absent key and an empty string both read as an empty string here.
    QCOMPARE(first.value(u"agree_code_conduct"_s).toString(), QString());
    const QString token = first.value(u"token"_s).toString();
    const QString id = first.value(u"student_id"_s).toString();
    // The harassment policy is answered twice, denied and then accepted, so the login below can
    // only show "accepted" if the later answer replaces the earlier one.
    for (const auto& [type, answer] : { std::pair { u"code_conduct"_s, u"accepted"_s },
             std::pair { u"harrasment_policy"_s, u"denied"_s }, std::pair { u"harrasment_policy"_s, u"accepted"_s } }) {
        const QJsonObject reply = post(u"vle_apis.php"_s,
            { { u"what_data"_s, u"code_conduct_post"_s }, { u"auth_token"_s, token }, { u"student_id"_s, id },
                { u"agree_value"_s, answer }, { u"agree_datetime"_s, u"2025-03-04 09:05:03.007"_s },
                { u"type"_s, type } });
        QCOMPARE(reply.value(u"status"_s).toInt(), 200);
    }
    const QJsonObject device = post(
        u"/student_app_data"_s, { { u"profile_image"_s, u""_s }, { u"student_id"_s, id }, { u"auth_token"_s, token } });
    QCOMPARE(device.value(u"status"_s).toInt(), 200);

    const QJsonObject next = signIn();
    QCOMPARE(next.value(u"agree_code_conduct"_s).toString(), u"accepted"_s);
    QCOMPARE(next.value(u"agree_harrasment_policy"_s).toString(), u"accepted"_s);
}

void TstDemoPolicies::refusesWhatItCannotKeep_data()
{
    QTest::addColumn<bool>("issuedToken");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    QTest::newRow("another token") << false << u"code_conduct"_s << u"accepted"_s << 401;
    QTest::newRow("unknown policy") << true << u"privacy"_s << u"accepted"_s << 400;
    QTest::newRow("unknown answer") << true << u"code_conduct"_s << u"maybe"_s << 400;
}

void TstDemoPolicies::refusesWhatItCannotKeep()
{
    QFETCH(bool, issuedToken);
    QFETCH(QString, type);
    QFETCH(QString, answer);
    QFETCH(int, status);
    const QJsonObject record = signIn();
    const QString token = issuedToken ? record.value(u"token"_s).toString() : u"forged"_s;
    const QJsonObject reply = post(u"vle_apis.php"_s,
        { { u"what_data"_s, u"code_conduct_post"_s }, { u"auth_token"_s, token },
            { u"student_id"_s, record.value(u"student_id"_s).toString() }, { u"agree_value"_s, answer },
            { u"agree_datetime"_s, u"2025-03-04 09:05:03.007"_s }, { u"type"_s, type } });
    QCOMPARE(reply.value(u"status"_s).toInt(), status);
    // A refused answer must leave no trace: "maybe", for example, would show up here had it been
    // stored.
    QCOMPARE(signIn().value(u"agree_code_conduct"_s).toString(), QString());
}

QTEST_MAIN(TstDemoPolicies)
#include "tst_demo_policies.moc"
