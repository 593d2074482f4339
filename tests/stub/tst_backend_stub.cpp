/*
 * Checks BackendStub from the client's side, with real requests sent over the loopback interface
 * by a QNetworkAccessManager. Each test starts with a new stub on its own port, sends what
 * request() builds, and lets finish() turn the network reply into a plain Reply. The assertions
 * then look at that Reply, at what the stub recorded, or at both. The network manager is shared by
 * all tests, while scripts and recorded requests go away with each stub.
 */
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include "backend_stub.h"
#include "build_settings.h"

namespace {
// Holds copies of what the tests compare, so the values outlive the QNetworkReply they were read
// from. A status of 0 means that no HTTP status was received.
struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    qint64 elapsedMs = 0;
};

QNetworkRequest request(const QString& url, bool auth = true)
{
    QNetworkRequest req { QUrl(url) };
    // The header is set by hand, so the first request already carries it and a request made with
    // auth false has none at all. The stub compares the whole header text, so user, colon and
    // password must be joined and encoded just as setCredentials() does it.
    if (auth)
        req.setRawHeader("Authorization",
            "Basic " + (BuildSettings::API_USER() + u':' + BuildSettings::API_PASSWORD()).toUtf8().toBase64());
    return req;
}

QCoro::Task<Reply> finish(QNetworkReply* raw)
{
    // Takes ownership of the reply, which is deleted when the coroutine ends. Callers must not use
    // their pointer after waiting for this.
    std::unique_ptr<QNetworkReply> reply(raw);
    QElapsedTimer t;
    t.start();
    co_await reply.get();
    // A connection that broke before the status line has no status attribute, and toInt() turns
    // that into 0.
    co_return Reply { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
        reply->readAll(), t.elapsed() };
}
}

class TstBackendStub final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void getWithQueryIsRecordedAsSent();
    void multipartPostIsRecordedInOrder();
    void answers_data();
    void answers();
    void delayedAndDroppedAnswers();

private:
    std::unique_ptr<BackendStub> m_stub;
    QNetworkAccessManager m_nam;
};

void TstBackendStub::init()
{
    // init() runs before every test and every data row, so no script, record or count carries
    // over. The old stub is destroyed only when the new one is assigned.
    m_stub = std::make_unique<BackendStub>();
    QVERIFY(m_stub->listenLocal() != 0);
    m_stub->setFixtureDirectory(QFINDTESTDATA("fixtures"));
}

void TstBackendStub::getWithQueryIsRecordedAsSent()
{
    QUrl url(m_stub->apiBase() + QStringLiteral("//vle_apis.php"));
    // The encoded space and ampersand check that decoding comes after splitting: "a%20b%26c" must
    // arrive as the single value "a b&c", not end at the ampersand.
    url.setQuery(QStringLiteral("what_data=ping&student_id=a%20b%26c"));
    const Reply r = QCoro::waitFor(finish(m_nam.get(request(url.toString()))));
    QCOMPARE(r.status, 200);
    QCOMPARE(QJsonDocument::fromJson(r.body).object().value(u"pong").toBool(), true);
    QCOMPARE(m_stub->requests().size(), 1);
    const RecordedRequest& rec = m_stub->requests().first();
    QCOMPARE(rec.method, QStringLiteral("GET"));
    // The path keeps both slashes exactly as sent, while the route below has its leading slashes
    // removed.
    QCOMPARE(rec.path, BackendStub::apiFolder() + QStringLiteral("//vle_apis.php"));
    QCOMPARE(rec.route, QStringLiteral("vle_apis.php"));
    QCOMPARE(rec.whatData(), QStringLiteral("ping"));
    QCOMPARE(rec.value(QStringLiteral("student_id")), QStringLiteral("a b&c"));
    QVERIFY(rec.header("Authorization").startsWith("Basic "));
}

void TstBackendStub::multipartPostIsRecordedInOrder()
{
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto addText = [&](const char* name, const QByteArray& value) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, QByteArray(QByteArray("form-data; name=\"") + name + '"'));
        part.setBody(value);
        multi->append(part);
    };
    // The names are not added in alphabetical order, so a recorder that sorted its fields would
    // fail the order check.
    addText("what_data", "ping");
    addText("b_field", "two");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
        QByteArray(R"(form-data; name="profile_image"; filename="face.jpg")"));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/jpeg"));
    // The length is passed because the data holds a zero byte, at which a plain C string would
    // end. The line break followed by dashes checks that the parser splits only at the real
    // delimiter.
    const QByteArray bytes("\xff\xd8\x00\r\n--not-a-boundary\r\n\xff\xd9", 22);
    file.setBody(bytes);
    multi->append(file);
    addText("a_field", "ünï");
    QNetworkReply* reply = m_nam.post(request(m_stub->apiBase() + QStringLiteral("/vle_apis.php")), multi);
    // The multipart must live until the upload is done, so it is tied to the reply and deleted
    // along with it in finish().
    multi->setParent(reply);
    const Reply r = QCoro::waitFor(finish(reply));
    QCOMPARE(r.status, 200);
    const RecordedRequest& rec = m_stub->requests().first();
    QCOMPARE(rec.method, QStringLiteral("POST"));
    QCOMPARE(rec.fieldNames(), (QStringList { u"what_data"_qs, u"b_field"_qs, u"profile_image"_qs, u"a_field"_qs }));
    QCOMPARE(rec.parts[2].fileName, QStringLiteral("face.jpg"));
    // Compared as bytes, since decoding image data as text would alter it.
    QCOMPARE(rec.parts[2].data, bytes);
    QCOMPARE(rec.value(QStringLiteral("a_field")), QStringLiteral("ünï"));
}

void TstBackendStub::answers_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<int>("status");
    QTest::newRow("fixture") << u"vle_apis.php?what_data=ping"_qs << true << 200;
    // Without a what_data the stub looks for the fixture named "default" in the route's directory.
    QTest::newRow("fixture without what_data") << u"forgot_password"_qs << true << 200;
    // Same request as the first row except for the credential, so the 401 shows that authorization
    // is checked before the fixture is looked up.
    QTest::newRow("no credential") << u"vle_apis.php?what_data=ping"_qs << false << 401;
    QTest::newRow("unknown what_data") << u"vle_apis.php?what_data=nothing"_qs << true << 404;
    QTest::newRow("scripted 500") << u"vle_apis.php?what_data=broken"_qs << true << 500;
}

void TstBackendStub::answers()
{
    QFETCH(QString, route);
    QFETCH(bool, auth);
    QFETCH(int, status);
    // Scripted for every row, but only the "broken" row asks for it; the others pass by it to
    // their own answer.
    m_stub->script(u"vle_apis.php"_qs, u"broken"_qs, StubAnswer::raw("oops", 500, "text/plain"));
    const Reply r = QCoro::waitFor(finish(m_nam.get(request(m_stub->apiBase() + u'/' + route, auth))));
    QCOMPARE(r.status, status);
}

void TstBackendStub::delayedAndDroppedAnswers()
{
    StubAnswer slow = StubAnswer::json(QJsonObject { { u"status"_qs, 200 } });
    slow.delayMs = 300;
    // The last argument limits this answer to one use, which the second request for "slow" relies
    // on.
    m_stub->script(u"vle_apis.php"_qs, u"slow"_qs, slow, 1);
    m_stub->script(u"vle_apis.php"_qs, u"gone"_qs, StubAnswer::dropped());

    const Reply r = QCoro::waitFor(finish(m_nam.get(request(m_stub->apiBase() + u"/vle_apis.php?what_data=slow"_qs))));
    QCOMPARE(r.status, 200);
    // The limit lies 20 ms below the scripted 300 to leave room for timer rounding, yet far above
    // what an undelayed loopback answer takes.
    QVERIFY2(r.elapsedMs >= 280, qPrintable(QString::number(r.elapsedMs)));
    // The scripted answer was used once; the next request falls through to "no such endpoint".
    const Reply again
        = QCoro::waitFor(finish(m_nam.get(request(m_stub->apiBase() + u"/vle_apis.php?what_data=slow"_qs))));
    QCOMPARE(again.status, 404);

    const Reply dropped
        = QCoro::waitFor(finish(m_nam.get(request(m_stub->apiBase() + u"/vle_apis.php?what_data=gone"_qs))));
    // The connection was cut before a status line was sent, so there is an error but no HTTP
    // status.
    QCOMPARE(dropped.status, 0);
    QVERIFY(dropped.error != QNetworkReply::NoError);
}

QTEST_MAIN(TstBackendStub)
#include "tst_backend_stub.moc"
