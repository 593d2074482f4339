#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include "backend_stub.h"
#include "scoped_env.h"
#include "core/data/shared_preferences_helper.h"
#include "platform/storage/preference_store.h"
#include "build_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "presentation/widgets/api_error_presenter.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "core/data/session_generation.h"
#include "platform/ui/dialog_route.h"
#include "presentation/widgets/api_error_popup.h"
#include "core/api/api_provider.h"
#include "core/api/api_service.h"
#include "core/api/off_thread.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

const auto kInternal = u"Internal server error. Please contact support if the problem persists."_s;
const auto kSession = u"Your session has been expired. Login again"_s;
const auto kNetwork = u"Please check your network settings and try again."_s;
const auto kResponseTimeout = u"Response Timeout. The server is taking too long to respond. Please try again later."_s;
const auto kRequestTimeout = u"Request Timeout. The server is taking too long to respond. Please try again later."_s;
const auto kCancelled = u"Request Cancelled. Please try again."_s;
const auto kUnexpected = u"An unexpected error occurred. Please try again."_s;
const auto kSessionTitle = u"Session Expired"_s;
const auto kNoInternetTitle = u"No Internet Connection"_s;
const auto kSendDataFailed = u"Unexpected error occurred. Please try again."_s;

// What the server does in one row of the table.
enum class Server {
    Object,
    ExpiredInBody,
    Created,
    NoContent,
    NotFound,
    Unauthorized,
    ServerError,
    RefusedPort,
    Stalled,
    SelfSigned,
    CancelledPost,
    Dropped,
    MalformedJson,
    List,
    Text,
    PlainHttpRemote,
};
enum class Op { Get, Varix, Post };

const QJsonObject kObject { { u"name"_s, u"Ada"_s }, { u"n"_s, 1 } };
const QJsonObject kExpired { { u"status"_s, 401 }, { u"message"_s, u"expired"_s } };
const QJsonArray kList { 1, u"two"_s };

QJsonValue none()
{
    return QJsonValue(QJsonValue::Undefined);
}

// What a local connection may hold of an answer that nobody takes from it: the largest receive
// buffer the kernel grows a socket's to while it is read, and the server's send buffer (set small by
// the servers here that send a piece at a time).
qint64 connectionBuffers()
{
    qint64 receive = 6 * 1024 * 1024; // the kernel's default largest
    QFile limits(u"/proc/sys/net/ipv4/tcp_rmem"_s);
    if (limits.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = limits.readAll().simplified().split(' ');
        if (fields.size() == 3)
            receive = fields[2].toLongLong();
    }
    return receive + 256 * 1024;
}

// QCoro's waitFor() never returns when the task throws, so the exception is caught in a coroutine.
template <typename T> struct Caught {
    std::optional<T> value;
    std::optional<ApiException> error;
    QString message() const { return error ? error->message() : QString(); }
};
template <typename T> Caught<T> waitCaught(QCoro::Task<T> task)
{
    return QCoro::waitFor([](QCoro::Task<T> t) -> QCoro::Task<Caught<T>> {
        Caught<T> c;
        try {
            c.value = co_await std::move(t);
        } catch (const ApiException& e) {
            c.error = e;
        }
        co_return c;
    }(std::move(task)));
}

// Repaints itself on every turn of the event loop and counts the paints, those made while a worker
// of the global thread pool was busy included: a window that is still painting is not frozen.
class PaintProbe final : public QWidget {
public:
    explicit PaintProbe(QWidget* parent)
        : QWidget(parent)
    {
        setGeometry(0, 0, 8, 8);
        connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_tick.start(0);
        show();
    }
    int paints = 0;
    int paintsWhileAWorkerRuns = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        if (QThreadPool::globalInstance()->activeThreadCount() > 0)
            ++paintsWhileAWorkerRuns;
    }

private:
    QTimer m_tick;
};

// Waits for a late answer of `client` by `op` (a GET request when `plainGet`), then marks that
// it was resumed. Every failure the client reports is caught, as a provider would.
QCoro::Task<> awaitAndMark(ApiService* client, Op op, bool plainGet, bool* resumed)
{
    try {
        if (plainGet) {
            co_await client->getRequest(u"vle_apis.php?what_data=late"_s);
        } else if (op == Op::Post) {
            ApiFields fields { { u"what_data"_s, u"late"_s } };
            co_await client->postRequest(u"vle_apis.php"_s, std::move(fields));
        } else if (op == Op::Varix) {
            ApiQuery query { { u"what_data"_s, u"late"_s } };
            co_await client->fetchDataWithParamsVarix(u"vle_apis.php"_s, std::move(query));
        } else {
            ApiQuery query { { u"what_data"_s, u"late"_s } };
            co_await client->fetchDataWithParams(u"vle_apis.php"_s, std::move(query));
        }
    } catch (const std::exception&) { }
    *resumed = true;
}

// Runs `work` off the GUI thread for `owner`, then marks that it was resumed.
QCoro::Task<> awaitWorkAndMark(QObject* owner, QSemaphore* started, QSemaphore* proceed, bool* resumed)
{
    const auto work = [started, proceed] {
        started->release();
        proceed->acquire();
        return 1;
    };
    try {
        co_await offThread(owner, work);
    } catch (const std::exception&) { }
    *resumed = true;
}

QStringList g_log;
void collectLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log << message;
}

}

class TstApiService final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void postFailureKinds_data();
    void postFailureKinds();
    void requestReachesServerAsSent();
    void multipartFieldsAndFilesInOrder();
    void stalledUploadIsASendTimeout();
    void cancelRequestsCancelsTheLatestPostOnly();
    void onePopupOfAKindAtATime();
    void largeAnswers_data();
    void largeAnswers();
    void aClientGoneMidRequestResumesNothing_data();
    void aClientGoneMidRequestResumesNothing();
    void anOwnerGoneMidDecodeResumesNothing();
    void noPopupBeforeTheFirstFrame();
    void noPopupForARequestOfAnEndedSession();
    void sessionExpiredOkSignsOut();
    void httpsWithATrustedCertificate();
    void logsCarryNoSecrets();
    void sendDataMessages_data();
    void sendDataMessages();

private:
    QString configure(Server server);
    QList<platform::DialogOverlay*> popups() const;
    QStringList popupTitles() const;

    std::unique_ptr<BackendStub> m_stub;
    std::unique_ptr<BackendStub> m_tlsStub;
    std::optional<StubTlsIdentity> m_identity;
    QTemporaryDir m_temp;
    QWidget m_window;
    platform::Navigator* m_nav = nullptr;
    // The app frame's side of the reports: the popups seen here are its.
    ApiErrorPresenter m_presenter;
};

void TstApiService::initTestCase()
{
    const QDir fonts(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/assets/fonts"_s);
    for (const QString& f : fonts.entryList(QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(f));

    QVERIFY(m_temp.isValid());
    m_identity = makeSelfSignedIdentity(m_temp.path());
    QVERIFY2(m_identity, "openssl could not make a test certificate");
    m_tlsStub = std::make_unique<BackendStub>();
    QVERIFY(m_tlsStub->listenLocalTls(m_identity->certificate, m_identity->key) != 0);

    platform::Navigator::setAnimationsEnabled(false);
    m_nav = new platform::Navigator;
    m_nav->setRouteGenerator([](const platform::RouteSettings& s) -> std::unique_ptr<platform::Route> {
        static const QStringList known { u"/home"_s, u"/dashboard"_s, u"/profile"_s, u"/login"_s };
        if (!known.contains(s.name))
            return nullptr;
        return std::make_unique<platform::Route>(
            [name = s.name] { return new QLabel(name); }, platform::Route::Kind::Page, s);
    });
    auto* layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_nav);
    m_window.resize(720, 540);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    platform::Navigator::setRoot(m_nav);
    m_nav->pushNamed(u"/home"_s);
}

void TstApiService::init()
{
    m_stub = std::make_unique<BackendStub>();
    QVERIFY(m_stub->listenLocal() != 0);
    m_tlsStub->clearRequests();
    qputenv("VELMORA_BASE_URL", m_stub->apiBase().toUtf8());
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
}

void TstApiService::cleanup()
{
    // Back to the one home screen, no popup left.
    m_nav->pushNamedAndRemoveUntil(u"/home"_s, platform::removeAllRoutes);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popups().isEmpty());
}

QList<platform::DialogOverlay*> TstApiService::popups() const
{
    QList<platform::DialogOverlay*> shown;
    for (platform::DialogOverlay* p : m_nav->findChildren<platform::DialogOverlay*>())
        if (apiErrorPopupCard(p) && p->isVisible() && m_nav->routeOf(p))
            shown << p;
    return shown;
}

QStringList TstApiService::popupTitles() const
{
    QStringList titles;
    for (platform::DialogOverlay* p : popups())
        titles << p->findChild<QLabel*>(u"alertDialogTitle"_s)->text();
    return titles;
}

// Scripts the stub for one server behaviour and answers the base address to use.
QString TstApiService::configure(Server server)
{
    const auto route = u"vle_apis.php"_s;
    const auto what = u"table"_s;
    switch (server) {
    case Server::Object:
        m_stub->script(route, what, StubAnswer::json(kObject));
        break;
    case Server::ExpiredInBody:
        m_stub->script(route, what, StubAnswer::json(kExpired));
        break;
    case Server::Created:
        m_stub->script(route, what, StubAnswer::json(kObject, 201));
        break;
    case Server::NoContent:
        m_stub->script(route, what, StubAnswer::raw({}, 204));
        break;
    case Server::NotFound:
        m_stub->script(route, what, StubAnswer::json(QJsonObject { { u"message"_s, u"missing"_s } }, 404));
        break;
    case Server::Unauthorized:
        m_stub->script(route, what, StubAnswer::json(QJsonObject { { u"message"_s, u"Unauthorized"_s } }, 401));
        break;
    case Server::ServerError:
        m_stub->script(route, what, StubAnswer::raw("oops", 500, "text/plain"));
        break;
    case Server::RefusedPort:
        return u"http://127.0.0.1:%1"_s.arg(closedLocalPort()) + BackendStub::apiFolder();
    case Server::Stalled:
    case Server::CancelledPost: {
        StubAnswer late = StubAnswer::json(kObject);
        late.delayMs = 5000;
        m_stub->script(route, what, late);
        break;
    }
    case Server::SelfSigned:
        m_tlsStub->script(route, what, StubAnswer::json(kObject));
        return m_tlsStub->apiBase();
    case Server::Dropped:
        m_stub->script(route, what, StubAnswer::dropped());
        break;
    case Server::MalformedJson:
        m_stub->script(route, what, StubAnswer::raw("{\"a\":", 200));
        break;
    case Server::List:
        m_stub->script(route, what, StubAnswer::json(kList));
        break;
    case Server::Text:
        m_stub->script(route, what, StubAnswer::raw("plain words", 200, "text/plain; charset=utf-8"));
        break;
    case Server::PlainHttpRemote:
        return u"http://portal.velmora.example"_s + BackendStub::apiFolder();
    }
    return m_stub->apiBase();
}

void TstApiService::answers_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QJsonValue>("result"); // GET result or the POST record's body
    QTest::addColumn<int>("status"); // the POST record's status, -1 for none
    QTest::addColumn<QString>("text"); // the exception's message, or the POST record's status message
    QTest::addColumn<QString>("popup");

    struct Row {
        const char* name;
        Server server;
        QJsonValue get, varix, postBody;
        int postStatus;
        QString postMessage;
        QString failure; // user text of a transport failure, else null
        QString popup;
    };
    const QJsonValue empty = QJsonObject();
    const QList<Row> rows {
        { "200 object", Server::Object, kObject, kObject, kObject, 200, u"OK"_s, {}, {} },
        { "200 status 401 in body", Server::ExpiredInBody, empty, empty, kExpired, 200, u"OK"_s, {}, {} },
        { "201", Server::Created, empty, empty, kObject, 201, u"Created"_s, {}, {} },
        { "204", Server::NoContent, empty, empty, QString(), 204, u"No Content"_s, {}, {} },
        { "200 list", Server::List, empty, kList, kList, 200, u"OK"_s, {}, {} },
        { "200 text", Server::Text, empty, u"plain words"_s, u"plain words"_s, 200, u"OK"_s, {}, {} },
        { "404", Server::NotFound, {}, {}, {}, -1, {}, kInternal, {} },
        { "401", Server::Unauthorized, {}, {}, {}, -1, {}, kSession, kSessionTitle },
        { "500", Server::ServerError, {}, {}, {}, -1, {}, kInternal, {} },
        { "refused port", Server::RefusedPort, {}, {}, {}, -1, {}, kNetwork, kNoInternetTitle },
        { "stalled past the time-out", Server::Stalled, {}, {}, {}, -1, {}, kResponseTimeout, {} },
        { "self-signed certificate", Server::SelfSigned, {}, {}, {}, -1, {}, kInternal, {} },
        { "connection dropped", Server::Dropped, {}, {}, {}, -1, {}, kUnexpected, {} },
        { "malformed JSON", Server::MalformedJson, {}, {}, {}, -1, {}, kUnexpected, {} },
        { "plain http to a remote host", Server::PlainHttpRemote, {}, {}, {}, -1, {}, kUnexpected, {} },
    };
    for (const Row& r : rows) {
        const bool failed = !r.failure.isNull();
        QTest::addRow("%s / GET", r.name)
            << r.server << Op::Get << (failed ? none() : r.get) << -1 << r.failure << r.popup;
        QTest::addRow("%s / Varix", r.name)
            << r.server << Op::Varix << (failed ? none() : r.varix) << -1 << r.failure << r.popup;
        QTest::addRow("%s / POST", r.name)
            << r.server << Op::Post << (failed ? none() : r.postBody) << (failed ? -1 : r.postStatus)
            << (failed ? r.failure : r.postMessage) << r.popup;
    }
    QTest::addRow("cancelled / POST") << Server::CancelledPost << Op::Post << none() << -1 << kCancelled << QString();
}

void TstApiService::answers()
{
    QFETCH(Server, server);
    QFETCH(Op, op);
    QFETCH(QJsonValue, result);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, popup);

    const ScopedEnv base("VELMORA_BASE_URL", configure(server).toUtf8());
    const ScopedEnv timeout("VELMORA_API_TIMEOUT_MS", server == Server::Stalled ? "300" : "10000");
    ApiService api;
    const ApiQuery query { { u"what_data"_s, u"table"_s } };
    QElapsedTimer clock;
    clock.start();

    if (op == Op::Post) {
        auto token = std::make_shared<ApiCancelToken>();
        QMetaObject::Connection cancelOnArrival;
        if (server == Server::CancelledPost)
            cancelOnArrival = connect(m_stub.get(), &BackendStub::requestReceived, this,
                [&api] { QTimer::singleShot(0, [&api] { api.cancelRequests(); }); });
        const ApiResponse record
            = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"table"_s } }, token));
        disconnect(cancelOnArrival);
        QCOMPARE(record.statusCode.value_or(-1), status);
        QCOMPARE(record.body, result);
        QCOMPARE(record.statusMessage, text);
        QCOMPARE(record.requestOptions.method, QByteArray("POST"));
        QCOMPARE(token->isCancelled(), server == Server::CancelledPost);
    } else {
        const Caught<QJsonValue> got = op == Op::Get
            ? [&] {
                  const Caught<QJsonObject> c = waitCaught(api.fetchDataWithParams(u"vle_apis.php"_s, query));
                  return Caught<QJsonValue> { c.value ? std::optional<QJsonValue>(*c.value) : std::nullopt, c.error };
              }()
            : waitCaught(api.fetchDataWithParamsVarix(u"vle_apis.php"_s, query));
        QCOMPARE(got.value.value_or(none()), result);
        QCOMPARE(got.message(), text);
        if (got.error) {
            QVERIFY(!got.error->statusCode());
            QCOMPARE(got.error->toString(), u"ApiException: "_s + text + u" (Status code: null)"_s);
            QCOMPARE(QString::fromUtf8(got.error->what()), got.error->toString());
        }
    }

    QCOMPARE(popupTitles(), popup.isEmpty() ? QStringList() : QStringList { popup });
    if (!popup.isEmpty())
        QCOMPARE(popups().first()->findChild<QLabel*>(u"alertDialogContent"_s)->text(), text);
    if (server == Server::SelfSigned)
        QVERIFY2(m_tlsStub->requests().isEmpty(), "the request went through an untrusted certificate");
    if (server == Server::Stalled)
        QVERIFY2(clock.elapsed() < 3000, "the time-out setting was not applied");
}

void TstApiService::postFailureKinds_data()
{
    // A caller tells an answer with an error status from no answer at all by the record's kind.
    QTest::addColumn<Server>("server");
    QTest::addColumn<std::optional<ApiFailureKind>>("kind");
    using K = std::optional<ApiFailureKind>;
    QTest::newRow("200") << Server::Object << K();
    QTest::newRow("201") << Server::Created << K();
    QTest::newRow("404") << Server::NotFound << K(ApiFailureKind::BadResponse);
    QTest::newRow("500") << Server::ServerError << K(ApiFailureKind::BadResponse);
    QTest::newRow("refused port") << Server::RefusedPort << K(ApiFailureKind::ConnectionError);
    QTest::newRow("stalled past the time-out") << Server::Stalled << K(ApiFailureKind::ReceiveTimeout);
    QTest::newRow("self-signed certificate") << Server::SelfSigned << K(ApiFailureKind::BadCertificate);
}

void TstApiService::postFailureKinds()
{
    QFETCH(Server, server);
    QFETCH(std::optional<ApiFailureKind>, kind);
    const ScopedEnv base("VELMORA_BASE_URL", configure(server).toUtf8());
    const ScopedEnv timeout("VELMORA_API_TIMEOUT_MS", server == Server::Stalled ? "300" : "10000");
    ApiService api;
    const ApiResponse record = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"table"_s } }));
    QCOMPARE(record.failureKind, kind);
    QCOMPARE(record.statusCode.has_value(), !kind.has_value());
}

void TstApiService::requestReachesServerAsSent()
{
    const ScopedEnv user("VELMORA_API_USER", "tester");
    const ScopedEnv password("VELMORA_API_PASSWORD", "p\xc3\xa4:ss");
    m_stub->setCredentials(u"tester"_s, u"p\u00e4:ss"_s);
    m_stub->script(u"vle_apis.php"_s, u"echo"_s, StubAnswer::json(kObject));
    m_stub->script(u"vle_apis.php"_s, u"getsetting"_s, StubAnswer::json(kObject));
    ApiService api;

    const QJsonObject body = QCoro::waitFor(api.fetchDataWithParams(u"/vle_apis.php"_s,
        { { u"what_data"_s, u"echo"_s }, { u"student_id"_s, u"a b&c=d+e/\u00e9"_s }, { u"auth_token"_s, u""_s } }));
    QCOMPARE(body, kObject); // the stub answers 401 unless the credential matches
    QCOMPARE(m_stub->requests().size(), 1);
    const RecordedRequest& get = m_stub->requests().first();
    QCOMPARE(get.method, u"GET"_s);
    QCOMPARE(get.path, BackendStub::apiFolder() + u"//vle_apis.php"_s);
    QCOMPARE(get.header("Authorization"), "Basic " + QByteArray("tester:p\xc3\xa4:ss").toBase64());
    QCOMPARE(get.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(get.query.queryItems(QUrl::FullyDecoded),
        (QList<QPair<QString, QString>> {
            { u"what_data"_s, u"echo"_s }, { u"student_id"_s, u"a b&c=d+e/\u00e9"_s }, { u"auth_token"_s, u""_s } }));
    QVERIFY2(get.target.contains(u"student_id=a%20b%26c%3Dd%2Be"_s), qPrintable(get.target));

    // A path with its own query string is sent as it is.
    const ApiResponse literal = QCoro::waitFor(
        api.getRequest(u"vle_apis.php?what_data=getsetting&student_id=KVR-2022-0001&auth_token=000&type="_s));
    QCOMPARE(literal.statusCode, 200);
    QCOMPARE(m_stub->requests().last().target,
        BackendStub::apiFolder()
            + u"/vle_apis.php?what_data=getsetting&student_id=KVR-2022-0001&auth_token=000&type="_s);
}

void TstApiService::multipartFieldsAndFilesInOrder()
{
    const QString photoPath = m_temp.filePath(u"capture_0001.jpg"_s);
    const QByteArray photo = QByteArray("\xff\xd8\xff\xe0 not really a jpeg \r\n--boundary-like\r\n");
    {
        QFile f(photoPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(photo);
    }
    m_stub->script(u"student_app_data"_s, u"setuserdata"_s, StubAnswer::json(kObject));
    ApiService api;
    const ApiResponse record = QCoro::waitFor(api.postRequest(u"/student_app_data"_s,
        {
            { u"what_data"_s, u"setuserdata"_s },
            { u"profile_image"_s, ApiFile::fromPath(photoPath, {}, "image/jpeg") },
            { u"student_id"_s, 42 },
            { u"data_points"_s, std::nullopt },
            { u"welcome"_s, true },
            { u"sheet"_s, ApiFile::fromBytes("a,b\n1,2\n", u"marks \"final\".csv"_s, "text/csv") },
            { u"name"_s, u"Zo\u00eb"_s },
        }));
    QCOMPARE(record.statusCode, 200);
    QCOMPARE(m_stub->requests().size(), 1);
    const RecordedRequest& post = m_stub->requests().first();
    QCOMPARE(post.method, u"POST"_s);
    QCOMPARE(post.path, BackendStub::apiFolder() + u"//student_app_data"_s);
    QVERIFY(post.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(post.fieldNames(),
        (QStringList { u"what_data"_s, u"profile_image"_s, u"student_id"_s, u"data_points"_s, u"welcome"_s, u"sheet"_s,
            u"name"_s }));
    const QList<RecordedPart>& parts = post.parts;
    QCOMPARE(parts[0].data, QByteArray("setuserdata"));
    QVERIFY(!parts[0].isFile());
    QCOMPARE(parts[1].fileName, u"capture_0001.jpg"_s);
    QCOMPARE(parts[1].contentType, QByteArray("image/jpeg"));
    QCOMPARE(parts[1].data, photo);
    QCOMPARE(parts[2].data, QByteArray("42"));
    QCOMPARE(parts[3].data, QByteArray());
    QVERIFY(!parts[3].isFile());
    QCOMPARE(parts[4].data, QByteArray("true"));
    QCOMPARE(parts[5].fileName, u"marks %22final%22.csv"_s); // a quote cannot end the header early
    QCOMPARE(parts[5].contentType, QByteArray("text/csv"));
    QCOMPARE(parts[5].data, QByteArray("a,b\n1,2\n"));
    QCOMPARE(QString::fromUtf8(parts[6].data), u"Zo\u00eb"_s);
}

void TstApiService::stalledUploadIsASendTimeout()
{
    // A server that accepts the connection and then reads nothing: the upload stops half-way.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    connect(&server, &QTcpServer::newConnection, this, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            socket->setReadBufferSize(1);
            socket->setParent(&server);
        }
    });
    const ScopedEnv base(
        "VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(server.serverPort()).toUtf8());
    const ScopedEnv timeout("VELMORA_API_TIMEOUT_MS", "400");
    ApiService api;
    const ApiResponse record = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s,
        { { u"what_data"_s, u"upload_review_api"_s },
            { u"attachment"_s, ApiFile::fromBytes(QByteArray(48 * 1024 * 1024, 'x'), u"big.pdf"_s) } }));
    QCOMPARE(record.statusCode, std::nullopt);
    QCOMPARE(record.statusMessage, kRequestTimeout);
    QVERIFY(popups().isEmpty());
}

void TstApiService::cancelRequestsCancelsTheLatestPostOnly()
{
    StubAnswer soon = StubAnswer::json(kObject);
    soon.delayMs = 300;
    StubAnswer late = StubAnswer::json(kObject);
    late.delayMs = 5000;
    m_stub->script(u"vle_apis.php"_s, u"first"_s, soon);
    m_stub->script(u"vle_apis.php"_s, u"second"_s, late);
    m_stub->script(u"vle_apis.php"_s, u"untokened"_s, soon);
    ApiService api;
    auto first = std::make_shared<ApiCancelToken>();
    auto second = std::make_shared<ApiCancelToken>();

    auto a = api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"first"_s } }, first);
    auto b = api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"second"_s } }, second);
    QTRY_COMPARE(m_stub->requests().size(), 2);
    api.cancelRequests(); // the latest POST's token
    const ApiResponse cancelled = QCoro::waitFor(std::move(b));
    QCOMPARE(cancelled.statusCode, std::nullopt);
    QVERIFY(!cancelled.hasBody());
    QCOMPARE(cancelled.statusMessage, kCancelled);
    QCOMPARE(QCoro::waitFor(std::move(a)).statusCode, 200);
    QVERIFY(!first->isCancelled());

    // A token cancelled already: the POST is not sent.
    const ApiResponse early
        = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"x"_s } }, second));
    QCOMPARE(early.statusMessage, kCancelled);
    QCOMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"x"_s).size(), 0);

    // A POST without a token leaves none current: cancelling then affects nothing.
    auto c = api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"untokened"_s } });
    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"untokened"_s).size(), 1);
    api.cancelRequests();
    QCOMPARE(QCoro::waitFor(std::move(c)).statusCode, 200);
    QVERIFY(popups().isEmpty());
}

void TstApiService::onePopupOfAKindAtATime()
{
    const ScopedEnv base("VELMORA_BASE_URL", configure(Server::RefusedPort).toUtf8());
    ApiService first;
    ApiService second;
    const auto fail = [](ApiService& api) {
        return waitCaught(api.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"x"_s } })).message();
    };
    QCOMPARE(fail(first), kNetwork);
    QCOMPARE(fail(first), kNetwork); // the same client's popup is open: no second one
    QCOMPARE(popupTitles(), QStringList { kNoInternetTitle });
    QCOMPARE(QCoro::waitFor(first.postRequest(u"vle_apis.php"_s, {})).statusMessage, kNetwork);
    QCOMPARE(popups().size(), 1);
    // Nor from another client: five loads failing at once must not stack five popups.
    QCOMPARE(fail(second), kNetwork);
    QCOMPARE(popupTitles(), QStringList { kNoInternetTitle });

    QVERIFY(screen::saveScreenshot(*popups().first(), u"api_error_popup"_s));

    // Neither Escape nor a tap on the barrier closes it.
    platform::DialogOverlay* popup = popups().first();
    // The keyboard is on its "OK".
    auto* ok = popup->findChild<QPushButton*>(u"apiErrorPopupOk"_s);
    QCOMPARE(popup->focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Escape);
    QTest::keyClick(popup, Qt::Key_Escape);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(popups().size(), 1);

    // "OK" only closes it; routes stay; each client that it spoke for may show one again.
    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(popups().isEmpty());
    QCOMPARE(m_nav->routeNames(), QStringList { u"/home"_s });
    QCOMPARE(fail(second), kNetwork);
    QCOMPARE(popups().size(), 1);
    QTest::mouseClick(popups().first()->findChild<QPushButton*>(u"apiErrorPopupOk"_s), Qt::LeftButton);
    QVERIFY(popups().isEmpty());
    QCOMPARE(fail(first), kNetwork);
    QCOMPARE(popupTitles(), QStringList { kNoInternetTitle });

    // An expired session is another matter: its popup comes over the connection's.
    m_stub->script(u"vle_apis.php"_s, u"x"_s, StubAnswer::raw("{}", 401));
    const ScopedEnv live("VELMORA_BASE_URL", m_stub->apiBase().toUtf8());
    ApiService third;
    QCOMPARE(fail(third), kSession);
    QCOMPARE(popupTitles(), (QStringList { kNoInternetTitle, kSessionTitle }));
}

void TstApiService::largeAnswers_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QByteArray>("bound"); // the size bound setting; empty for the built one
    QTest::addColumn<bool>("withLength"); // the answer says how long it is
    QTest::addColumn<bool>("read");
    // The most the server may have handed to the connection by the time the client refused; 0: not
    // checked. A refusal at the stated length comes before the body: only the sockets' buffers hold
    // some of it. One of an unknown length comes once more than the bound has come: the client has
    // taken no more than that and a read buffer (a megabyte is ample), and the connection holds at
    // most its buffers, which grow as the answer is read, the faster the larger; that answer is
    // larger than all of these, so it never goes out whole, however busy the machine.
    QTest::addColumn<qint64>("maxSent");

    constexpr qint64 builtBound = 8 * 1024 * 1024;
    const qint64 unknownLengthMax = builtBound + 1024 * 1024 + connectionBuffers();
    QTest::newRow("20 MB") << qsizetype(20'000'000) << QByteArray() << true << false << qint64(20'000'000 - 1);
    QTest::newRow("of an unknown length, larger than the bound and the buffers")
        << qsizetype(unknownLengthMax + 4 * 1024 * 1024) << QByteArray() << false << false << unknownLengthMax;
    QTest::newRow("6 MB") << qsizetype(6'000'000) << QByteArray() << true << true << qint64(0);
    QTest::newRow("2 MB over a 1 MB bound")
        << qsizetype(2'000'000) << QByteArray("1048576") << true << false << qint64(0);
}

void TstApiService::largeAnswers()
{
    QFETCH(qsizetype, size);
    QFETCH(QByteArray, bound);
    QFETCH(bool, withLength);
    QFETCH(bool, read);
    QFETCH(qint64, maxSent);
    const ScopedEnv limit("VELMORA_API_MAX_REPLY_BYTES", bound);
    const QByteArray body = largeJsonObject(size);

    // A server that states no length ends the answer by closing the connection.
    QTcpServer raw;
    qint64 rawSent = 0;
    QString base = m_stub->apiBase();
    if (withLength) {
        m_stub->script(u"vle_apis.php"_s, u"big"_s, StubAnswer::raw(body));
    } else {
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        connect(&raw, &QTcpServer::newConnection, this, [&raw, &rawSent, &body] {
            QTcpSocket* socket = raw.nextPendingConnection();
            // The body goes out a piece at a time, as the client takes it: handed to the socket in
            // one write, all of it would sit in the kernel's buffers before the client could refuse.
            constexpr qsizetype piece = 64 * 1024;
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, int(piece));
            auto offset = std::make_shared<qsizetype>(-1);
            const auto writeMore = [socket, offset, &body] {
                if (*offset < 0 || socket->bytesToWrite() >= piece)
                    return;
                if (*offset >= body.size()) {
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid(*offset, piece));
                *offset += piece;
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, [&rawSent, writeMore](qint64 n) {
                rawSent += n;
                writeMore();
            });
            connect(socket, &QTcpSocket::readyRead, socket, [socket, offset, writeMore] {
                if (*offset >= 0 || !socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
                *offset = 0;
                writeMore();
            });
        });
        base = u"http://127.0.0.1:%1"_s.arg(raw.serverPort()) + BackendStub::apiFolder();
    }
    const ScopedEnv address("VELMORA_BASE_URL", base.toUtf8());

    PaintProbe probe(&m_window);
    ApiService api;
    const Caught<QJsonObject> got
        = waitCaught(api.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"big"_s } }));
    QVERIFY2(probe.paints > 0, "the window stopped painting while the answer came");
    if (read) {
        QCOMPARE(got.message(), QString());
        QVERIFY(got.value);
        QCOMPARE(
            got.value->value(u"rows"_s).toArray().size(), QJsonDocument::fromJson(body)[u"rows"_s].toArray().size());
        // Decoded on a worker, while the window went on painting.
        QVERIFY(probe.paintsWhileAWorkerRuns > 0);
    } else {
        QCOMPARE(got.message(), kUnexpected);
        QVERIFY(popups().isEmpty());
        // Refused while it came, never read whole.
        const qint64 sent = withLength ? m_stub->bytesSent() : rawSent;
        if (maxSent > 0)
            QVERIFY2(sent <= maxSent, qPrintable(QString::number(sent)));
    }
}

void TstApiService::aClientGoneMidRequestResumesNothing_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<bool>("plainGet");
    QTest::newRow("fetchDataWithParams") << Op::Get << false;
    QTest::newRow("fetchDataWithParamsVarix") << Op::Varix << false;
    QTest::newRow("postRequest") << Op::Post << false;
    QTest::newRow("getRequest") << Op::Get << true;
}

void TstApiService::aClientGoneMidRequestResumesNothing()
{
    // The client goes with its provider while its request is out; the manager all clients share
    // stays, and must not hand the answer to code of the provider that is gone. The waiting
    // frames end there (they would otherwise stay suspended, and leak, for ever), unwinding past
    // the caller's failure handler without running any more of its code.
    QFETCH(Op, op);
    QFETCH(bool, plainGet);
    StubAnswer late = StubAnswer::json(kObject);
    late.delayMs = 100;
    m_stub->script(u"vle_apis.php"_s, u"late"_s, late);
    m_stub->script(u"vle_apis.php"_s, u"barrier"_s, late);
    auto api = std::make_unique<ApiService>();
    bool resumed = false;
    QCoro::Task<> pending = awaitAndMark(api.get(), op, plainGet, &resumed);
    QTRY_COMPARE(m_stub->requests().size(), 1);
    QVERIFY(!pending.isReady());
    api.reset();
    QVERIFY(pending.isReady());
    QVERIFY(!resumed);
    // A later request to the same server has its answer: the first one would have had its by now.
    ApiService other;
    QCOMPARE(
        QCoro::waitFor(other.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"barrier"_s } })), kObject);
    QVERIFY(!resumed);
}

void TstApiService::anOwnerGoneMidDecodeResumesNothing()
{
    // A large answer is read on a worker for its owner; the owner goes while the worker runs.
    QSemaphore started;
    QSemaphore proceed;
    auto owner = std::make_unique<QObject>();
    bool resumed = false;
    QCoro::Task<> pending = awaitWorkAndMark(owner.get(), &started, &proceed, &resumed);
    QVERIFY(started.tryAcquire(1, 10000));
    owner.reset();
    QVERIFY(pending.isReady());
    proceed.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!resumed);
}

void TstApiService::noPopupBeforeTheFirstFrame()
{
    m_stub->script(u"vle_apis.php"_s, u"x"_s, StubAnswer::raw("{}", 401));
    ApiService api;
    const auto fail = [&api] {
        return waitCaught(api.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"x"_s } })).message();
    };
    // The window is not shown yet.
    m_window.hide();
    QCOMPARE(fail(), kSession);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    QVERIFY(popups().isEmpty());
    // No root navigator yet.
    platform::Navigator::setRoot(nullptr);
    QCOMPARE(fail(), kSession);
    platform::Navigator::setRoot(m_nav);
    QVERIFY(popups().isEmpty());
    // Once there is a frame, the same client shows it.
    QCOMPARE(fail(), kSession);
    QCOMPARE(popupTitles(), QStringList { kSessionTitle });
}

void TstApiService::noPopupForARequestOfAnEndedSession()
{
    // A logout while the request is out: its failure is the previous student's.
    StubAnswer late = StubAnswer::raw("{}", 401);
    late.delayMs = 200;
    m_stub->script(u"vle_apis.php"_s, u"x"_s, late);
    ApiService api;
    auto pending = api.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"x"_s } });
    QTRY_COMPARE(m_stub->requests().size(), 1);
    SessionGeneration::advance();
    QCOMPARE(waitCaught(std::move(pending)).message(), kSession);
    QVERIFY(popups().isEmpty());
    // A request of the new session shows it again.
    QCOMPARE(
        waitCaught(api.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"x"_s } })).message(), kSession);
    QCOMPARE(popupTitles(), QStringList { kSessionTitle });
}

void TstApiService::sessionExpiredOkSignsOut()
{
    m_nav->pushNamed(u"/dashboard"_s);
    m_nav->pushNamed(u"/profile"_s);
    m_stub->script(u"vle_apis.php"_s, u"x"_s, StubAnswer::raw("{}", 401));
    platform::ProviderRegistry& registry = AppProvider::registry();
    DashboardProvider& dashboard = registry.of<DashboardProvider>();
    dashboard.setIndex(DashboardTab::Inquiry);
    // A signed-in student on this computer.
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setString(u"login_response"_s, u"{\"student_id\":\"7\"}"_s);
    prefs.setString(u"auth_token"_s, u"tok"_s);
    prefs.setBool(u"is_logged_in"_s, true);

    ApiService api;
    const ApiResponse record = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s, { { u"what_data"_s, u"x"_s } }));
    QCOMPARE(record.statusMessage, kSession);
    QCOMPARE(popupTitles(), QStringList { kSessionTitle });
    QCOMPARE(dashboard.selectedIndex(), int(DashboardTab::Inquiry));

    QTest::mouseClick(popups().first()->findChild<QPushButton*>(u"apiErrorPopupOk"_s), Qt::LeftButton);
    // The full logout: the providers reset, and the login screen left as the only route, so the
    // back key cannot return to the signed-out screens.
    QTRY_COMPARE(m_nav->routeNames(), QStringList { u"/login"_s });
    QCOMPARE(dashboard.selectedIndex(), int(DashboardTab::Home));
    QVERIFY(popups().isEmpty());
    QVERIFY(!m_nav->canPop());
    // The stored login is gone.
    QTRY_VERIFY(!prefs.contains(u"login_response"_s));
    QVERIFY(!prefs.contains(u"auth_token"_s));
    QVERIFY(!QCoro::waitFor(SharedPreferencesHelper::loadLoginState()));
}

void TstApiService::httpsWithATrustedCertificate()
{
    const TrustedCertificate trust(m_identity->certificate);

    // A listener of its own: the clients' shared connection to the other one was set up under the
    // configuration that did not trust it, and a connection keeps the configuration it began with.
    BackendStub trusted;
    QVERIFY(trusted.listenLocalTls(m_identity->certificate, m_identity->key) != 0);
    trusted.script(u"vle_apis.php"_s, u"tls"_s, StubAnswer::json(kObject));
    const ScopedEnv base("VELMORA_BASE_URL", trusted.apiBase().toUtf8());
    ApiService api;
    QCOMPARE(QCoro::waitFor(api.fetchDataWithParams(u"vle_apis.php"_s, { { u"what_data"_s, u"tls"_s } })), kObject);
    QCOMPARE(trusted.requestsTo(u"vle_apis.php"_s, u"tls"_s).size(), 1);
}

void TstApiService::logsCarryNoSecrets()
{
    const QByteArray secret = "tok-SECRET-77";
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectLog);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });

    m_stub->script(u"vle_apis.php"_s, {}, StubAnswer::json(kObject));
    m_stub->script(u"vle_apis.php"_s, u"bad"_s, StubAnswer::raw("{}", 404));
    {
        ApiService api;
        const ApiResponse ok
            = QCoro::waitFor(api.postRequest(u"vle_apis.php?auth_token="_s + QString::fromLatin1(secret),
                { { u"auth_token"_s, QString::fromLatin1(secret) } }));
        QCOMPARE(ok.statusCode, 200);
        QCOMPARE(waitCaught(api.fetchDataWithParamsVarix(u"vle_apis.php"_s,
                                { { u"what_data"_s, u"bad"_s }, { u"auth_token"_s, QString::fromLatin1(secret) } }))
                     .message(),
            kInternal);
    }
    {
        const ScopedEnv base("VELMORA_BASE_URL", "http://portal.velmora.example/velmora/pages/apis");
        ApiService api;
        QCOMPARE(
            waitCaught(api.fetchDataWithParams(u"vle_apis.php"_s, { { u"auth_token"_s, QString::fromLatin1(secret) } }))
                .message(),
            kUnexpected);
    }

    const QString credential
        = QString::fromLatin1((BuildSettings::API_USER() + u':' + BuildSettings::API_PASSWORD()).toUtf8().toBase64());
    QVERIFY(g_log.contains(u"Targeted api : "_s + m_stub->apiBase() + u" / vle_apis.php"_s));
    QVERIFY(g_log.contains(u"Request failed: bad response (status 404)"_s));
    QVERIFY(g_log.size() >= 3);
    for (const QString& line : std::as_const(g_log)) {
        QVERIFY2(!line.contains(QString::fromLatin1(secret)), qPrintable(line));
        QVERIFY2(!line.contains(u"auth_token"_s), qPrintable(line));
        QVERIFY2(!line.contains(BuildSettings::API_PASSWORD()), qPrintable(line));
        QVERIFY2(!line.contains(credential), qPrintable(line));
    }
}

void TstApiService::sendDataMessages_data()
{
    QTest::addColumn<QList<int>>("statuses"); // answers to the calls in turn; 0: a refused port
    QTest::addColumn<bool>("unreadableFile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("record");
    QTest::addColumn<int>("status"); // of the last record, -1 for none

    QTest::newRow("200 keeps the message") << QList<int> { 200 } << false << QString() << true << 200;
    QTest::newRow("201") << QList<int> { 201 } << false << kSendDataFailed << true << 201;
    QTest::newRow("404") << QList<int> { 404 } << false << kSendDataFailed << true << -1;
    QTest::newRow("refused port") << QList<int> { 0 } << false << kSendDataFailed << true << -1;
    QTest::newRow("200 after a failure") << QList<int> { 500, 200 } << false << kSendDataFailed << true << 200;
    QTest::newRow("unreadable file") << QList<int> {} << true
                                     << u"An error occurred: Cannot read the file gone.jpg: No such file or directory"_s
                                     << false << -1;
}

void TstApiService::sendDataMessages()
{
    QFETCH(QList<int>, statuses);
    QFETCH(bool, unreadableFile);
    QFETCH(QString, message);
    QFETCH(bool, record);
    QFETCH(int, status);

    const bool refused = statuses.contains(0);
    const ScopedEnv base("VELMORA_BASE_URL", configure(refused ? Server::RefusedPort : Server::Object).toUtf8());
    m_stub->clearScripts();
    for (int s : statuses)
        if (s != 0)
            m_stub->script(u"set_notification"_s, {}, StubAnswer::json(kObject, s), 1);
    ApiProvider provider;
    int notified = 0;
    QObject::connect(&provider, &platform::ChangeNotifier::changed, &provider, [&notified] { ++notified; });

    ApiFields body { { u"student_id"_s, u"7"_s }, { u"auto_id"_s, 3 } };
    if (unreadableFile)
        body.append({ u"profile_image"_s, ApiFile::fromPath(m_temp.filePath(u"gone.jpg"_s)) });
    std::optional<ApiResponse> last;
    const int calls = unreadableFile ? 1 : int(statuses.size());
    for (int i = 0; i < calls; ++i)
        last = QCoro::waitFor(provider.sendData(u"/set_notification"_s, body));

    QCOMPARE(provider.message(), message);
    QCOMPARE(notified, calls);
    QCOMPARE(last.has_value(), record);
    if (last)
        QCOMPARE(last->statusCode.value_or(-1), status);
    if (!refused && !unreadableFile)
        QCOMPARE(m_stub->requests().last().path, BackendStub::apiFolder() + u"//set_notification"_s);
}

QTEST_MAIN(TstApiService)
#include "tst_api_service.moc"
