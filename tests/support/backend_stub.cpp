/*
 * Serves scripted, static or fixture answers on the loopback interface and records each request it
 * takes. HTTP/1.1 requests come in through handleRequest() and HTTP/2 ones through the connection
 * callback; both build a RecordedRequest and pass it to take(), which records it, announces it and
 * picks the answer. later() then sends that answer at once, after a delay, or when the test
 * releases it. Both paths read m_requests.last() right after take(), so nothing may be appended in
 * between. One of the listen calls must succeed before origin() or apiBase() gives a usable
 * address.
 */
#include "backend_stub.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "build_settings.h"
#include "http2_connection.h"

namespace {

// Joins both names with a control character that ordinary names do not contain, so "a" with "bc"
// and "ab" with "c" stay different keys, where plain joining would give "abc" for both.
QString key(const QString& route, const QString& whatData)
{
    return route + QChar(u'\x1f') + whatData;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // A client goes by the number, so a code without an entry still gets a well-formed status
    // line.
    default:
        return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// Finds one parameter of a header value and strips its quotes: for "name", the value form-data;
// name="b_field" gives b_field. A missing parameter gives an empty array, the same as an empty
// value.
QByteArray headerParam(const QByteArray& header, const QByteArray& name)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        // The match is made at the start of the piece and includes the equals sign, so asking for
        // "name" does not pick up "filename".
        if (piece.startsWith(QByteArray(name + '='))) {
            QByteArray v = piece.mid(name.size() + 1);
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // Header names are compared without regard to case, as HTTP requires, and the first of several
    // equal names wins.
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QString RecordedRequest::whatData() const
{
    // The query takes precedence over the form, even when its value is empty. File parts are
    // skipped, since their data is content and not a field.
    if (query.hasQueryItem(QStringLiteral("what_data")))
        return query.queryItemValue(QStringLiteral("what_data"), QUrl::FullyDecoded);
    for (const RecordedPart& p : parts)
        if (p.name == u"what_data" && !p.isFile())
            return QString::fromUtf8(p.data);
    return {};
}

QString RecordedRequest::value(const QString& name) const
{
    // Here a form field comes before the query, the reverse of whatData(). A name found in neither
    // gives an empty string.
    for (const RecordedPart& p : parts)
        if (p.name == name && !p.isFile())
            return QString::fromUtf8(p.data);
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Lists the multipart parts in the order they were sent, files and repeated names included. Query
// items are not part of it.
QStringList RecordedRequest::fieldNames() const
{
    QStringList names;
    for (const RecordedPart& p : parts)
        names << p.name;
    return names;
}

StubAnswer StubAnswer::json(const QJsonValue& value, int status)
{
    StubAnswer a;
    a.status = status;
    // A string goes out as its bare text, without JSON quotes, so a test can send a body that is
    // not JSON. A number, boolean or null leaves the body as it was.
    if (value.isObject())
        a.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        a.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isString())
        a.body = value.toString().toUtf8();
    return a;
}

StubAnswer StubAnswer::raw(const QByteArray& body, int status, const QByteArray& contentType)
{
    StubAnswer a;
    a.status = status;
    a.body = body;
    a.contentType = contentType;
    return a;
}

StubAnswer StubAnswer::dropped()
{
    StubAnswer a;
    // The senders look at this flag before anything else, so the other fields of such an answer
    // are not used.
    a.dropConnection = true;
    return a;
}

StubAnswer StubAnswer::redirect(const QByteArray& location, int status)
{
    StubAnswer a = raw("redirect", status, "text/plain");
    a.headers.append({ "Location", location });
    return a;
}

quint16 closedLocalPort()
{
    // Bind a free port and let it go again: nothing listens there afterwards.
    QTcpServer server;
    // Port 0 asks the system for a free one. A return value of 0 tells the caller that binding
    // failed.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Creates a key and certificate with the openssl program, which must be on the search path. Both
// files stay in dir, which the caller provides, and nullopt is returned if creating or reading
// them fails.
std::optional<StubTlsIdentity> makeSelfSignedIdentity(const QString& dir)
{
    const QString certPath = QDir(dir).filePath(QStringLiteral("stub-cert.pem"));
    const QString keyPath = QDir(dir).filePath(QStringLiteral("stub-key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
            keyPath, QStringLiteral("-out"), certPath });
    // waitForFinished() is also false when the program could not be started, so a missing openssl
    // ends here too.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return std::nullopt;
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The key type must match the "ec" asked for above; reading it as another algorithm would give
    // a null key.
    StubTlsIdentity identity { QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem) };
    if (identity.certificate.isNull() || identity.key.isNull())
        return std::nullopt;
    return identity;
}

QByteArray largeJsonObject(qsizetype bytes)
{
    QByteArray json = R"({"status":200,"rows":[)";
    // Adds whole rows until the size is reached, so the result is at least as long as asked and
    // still valid JSON. The opening text is 22 bytes long, so a request for 22 or less gives an
    // empty row list of 24 bytes in total.
    for (int i = 0; json.size() < bytes; ++i) {
        if (i > 0)
            json += ',';
        json += R"({"id":)" + QByteArray::number(i) + R"(,"title":"Notice number )" + QByteArray::number(i)
            + R"(","read":false,"tags":["a","b"]})";
    }
    return json + "]}";
}

// Splits a multipart body at its boundary and keeps the parts in order. Without a boundary the
// list is empty; a body that breaks off yields the parts completed before that point.
QList<RecordedPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    QList<RecordedPart> parts;
    const QByteArray boundary = headerParam(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // Starting at the first delimiter skips any text in front of it.
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes after the delimiter mark the end of the whole body.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        // The line break before a delimiter belongs to the delimiter, so it is part of the search
        // and stays out of the data. The search starts after the blank line that ends the part's
        // headers.
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headerEnd + 4);
        if (next < 0)
            break;
        RecordedPart part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParam(value, "name"));
                part.fileName = QString::fromUtf8(headerParam(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The data starts after the four bytes of the blank line. With headerEnd at 40 and next at
        // 47, it is the 3 bytes from 44 on.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts << part;
        // Steps over the line break onto the delimiter itself, so the search below finds this same
        // one again and the loop handles what follows it.
        pos = next + 2;
        pos = body.indexOf(delimiter, pos);
    }
    return parts;
}

BackendStub::BackendStub(QObject* parent)
    : QAbstractHttpServer(parent)
{
    // Starts with the credentials of the build, so a client using the same settings is accepted
    // without further set-up.
    setCredentials(BuildSettings::API_USER(), BuildSettings::API_PASSWORD());
}

BackendStub::~BackendStub() = default;

quint16 BackendStub::listenLocal(quint16 port)
{
    // With port 0 the system picks a free one, and listen() answers 0 on failure. The result is
    // kept because origin() builds its address from it.
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

quint16 BackendStub::listenLocalTls(const QSslCertificate& certificate, const QSslKey& key, quint16 port)
{
    // The TLS setup must precede listen(): it decides which kind of server socket is made.
    sslSetup(certificate, key);
    // Only affects the address: origin() now starts with https.
    m_tls = true;
    return listenLocal(port);
}

QString BackendStub::origin() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(m_port);
}
QString BackendStub::apiBase() const
{
    return origin() + apiFolder();
}

// Runs HTTP/2 on a TLS server of its own, always on a free port, and feeds its requests into the
// same recording and answering as HTTP/1.1. Returns 0 if it cannot listen.
quint16 BackendStub::listenLocalHttp2(const QSslCertificate& certificate, const QSslKey& key)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // HTTP/2 is the only protocol offered in the TLS handshake, so a client that does not support
    // it negotiates nothing and is turned away below.
    configuration.setAllowedNextProtocols({ QSslConfiguration::ALPNProtocolHTTP2 });
    m_http2 = std::make_unique<QSslServer>();
    m_http2->setSslConfiguration(configuration);
    connect(m_http2.get(), &QSslServer::pendingConnectionAvailable, this, [this] {
        // Takes every waiting connection, since several may have queued up by the time this runs.
        while (auto* socket = qobject_cast<QSslSocket*>(m_http2->nextPendingConnection())) {
            // The stub becomes the owner, so sockets still open at the end go with it; the next
            // line deletes those that disconnect earlier.
            socket->setParent(this);
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->sslConfiguration().nextNegotiatedProtocol() != QSslConfiguration::ALPNProtocolHTTP2) {
                socket->abort();
                continue;
            }
            new Http2Connection(socket, [this](Http2Connection* connection, const Http2Connection::Request& request) {
                RecordedRequest r;
                r.method = QString::fromLatin1(request.method);
                // HTTP/2 sends scheme, authority and path as separate fields. Joined into one URL
                // they can be split by QUrl just as handleRequest() does it, so both protocols
                // record the same form.
                const QUrl url(QString::fromLatin1(request.scheme + "://" + request.authority + request.path));
                r.path = url.path(QUrl::FullyEncoded);
                r.query = QUrlQuery(url.query(QUrl::FullyEncoded));
                r.target = r.path + (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString());
                r.headers = request.headers;
                r.body = request.body;
                // take() is evaluated as an argument, before answerHttp2() starts, so the request
                // is already the last one recorded when that method looks for it.
                answerHttp2(connection, request.stream, take(std::move(r), connection->socket()));
            });
        }
    });
    if (!m_http2->listen(QHostAddress::LocalHost, 0))
        return 0;
    m_tls = true;
    m_port = m_http2->serverPort();
    return m_port;
}

void BackendStub::answerHttp2(Http2Connection* connection, quint32 stream, const StubAnswer& answer)
{
    // The answer and stream number are captured by value, because this may run long after the
    // caller's objects are gone.
    const auto respond = [stream, answer](Http2Connection* c) {
        if (answer.dropConnection) {
            // Resets only this stream; other requests on the same connection carry on.
            c->resetStream(stream);
            return;
        }
        Http2Connection::Headers headers = answer.headers;
        const bool bodyless = answer.status == 204 || answer.status == 304;
        if (!bodyless) {
            // Prepending puts these ahead of the answer's own headers, with content-type ending up
            // first. A 204 or 304 carries no body and gets neither.
            headers.prepend({ "content-length", QByteArray::number(answer.body.size()) });
            headers.prepend({ "content-type", answer.contentType });
        }
        c->respond(stream, answer.status, headers, bodyless ? QByteArray() : answer.body);
    };
    // The client may disconnect while an answer is delayed or held; the guard then turns null and
    // the answer is skipped.
    QPointer<Http2Connection> guard(connection);
    // take() has just recorded the request this answers.
    later(m_requests.last(), answer, [guard, respond] {
        if (guard)
            respond(guard);
    });
}

// Decides when an answer goes out. Without delay or hold, send runs before this method returns. A
// held answer waits for releaseHeld(), and if it also has a delay it joins the held list only
// after that, so heldCount() does not see it before then.
void BackendStub::later(const RecordedRequest& request, const StubAnswer& answer, std::function<void()> send)
{
    if (answer.held) {
        Held held { request.route, request.whatData(), std::move(send) };
        if (answer.delayMs <= 0)
            m_held.append(std::move(held));
        else
            QTimer::singleShot(answer.delayMs, this, [this, held = std::move(held)] { m_held.append(held); });
    } else if (answer.delayMs > 0) {
        // The stub is the timer's context, so the call is dropped if the stub is destroyed first.
        QTimer::singleShot(answer.delayMs, this, std::move(send));
    } else {
        send();
    }
}

int BackendStub::heldCount(const QString& route, const QString& whatData) const
{
    // An empty route counts everything held and ignores whatData.
    return int(std::count_if(m_held.cbegin(), m_held.cend(),
        [&](const Held& held) { return route.isEmpty() || (held.route == route && held.whatData == whatData); }));
}

int BackendStub::releaseHeld(const QString& route, const QString& whatData, int count)
{
    QList<std::function<void()>> due;
    // A negative count never equals the size, so it releases all matches, and 0 releases none.
    // With a, b, a held and a count of 1 for a, the first a goes out and b, a remain.
    for (auto it = m_held.begin(); it != m_held.end() && due.size() != count;) {
        if (route.isEmpty() || (it->route == route && it->whatData == whatData)) {
            due.append(std::move(it->send));
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    // Sending starts only after the loop, because a send may run code that changes m_held while it
    // is being walked.
    for (const auto& send : due)
        send();
    return int(due.size());
}

void BackendStub::setCredentials(const QString& user, const QString& password)
{
    // Stores the complete header value, so the check in answerFor() is a plain comparison and
    // nothing has to be decoded.
    m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

void BackendStub::setFixtureDirectory(const QString& dir)
{
    m_fixtures = dir;
}

void BackendStub::script(const QString& route, const QString& whatData, const StubAnswer& answer, int times)
{
    // Answers for the same key queue up and are used in the order they were added. One with times
    // of 0 or less is never used up, so it blocks those behind it until clearScripts().
    m_scripts[key(route, whatData)].append(Scripted { answer, times });
}

void BackendStub::setHandler(const QString& route, const QString& whatData, Handler handler)
{
    m_handlers.emplace(key(route, whatData), std::move(handler));
}

void BackendStub::removeHandler(const QString& route, const QString& whatData)
{
    m_handlers.remove(key(route, whatData));
}

void BackendStub::clearScripts()
{
    // Only scripts go; handlers, static paths and held answers stay.
    m_scripts.clear();
}

void BackendStub::serveBytes(const QString& path, const QByteArray& bytes, const QByteArray& contentType, int status)
{
    // Matched on the full path before the API checks, so such a path needs no credential.
    m_static.insert(path, StubAnswer::raw(bytes, status, contentType));
}

void BackendStub::serveFile(const QString& path, const QString& filePath, const QByteArray& contentType)
{
    // The file is read now, so later changes to it do not show. If it cannot be opened, the path
    // is not registered.
    QFile f(filePath);
    if (f.open(QIODevice::ReadOnly))
        serveBytes(path, f.readAll(), contentType);
}

void BackendStub::serveHtml(const QString& path, const QString& html)
{
    serveBytes(path, html.toUtf8(), "text/html; charset=utf-8");
}

void BackendStub::serve(const QString& path, const StubAnswer& answer)
{
    m_static.insert(path, answer);
}

void BackendStub::serveRedirectChain(const QString& prefix, int hops, const QString& target)
{
    for (int hop = 1; hop <= hops; ++hop) {
        // With prefix "/r", 3 hops and target "/end", /r/1 leads to /r/2, that to /r/3, and that
        // to /end. With 0 hops nothing is registered.
        const QString next = hop < hops ? prefix + u'/' + QString::number(hop + 1) : target;
        serve(prefix + u'/' + QString::number(hop), StubAnswer::redirect(next.toUtf8()));
    }
}

void BackendStub::setPathHandler(const QString& path, Handler handler)
{
    m_pathHandlers.emplace(path, std::move(handler));
}

void BackendStub::clearRequests()
{
    m_requests.clear();
    m_connections = 0;
    m_bytesSent = 0;
    // Connections that are still open carry the old generation number, so raising it makes take()
    // count them again at their next request.
    ++m_generation;
}

QList<RecordedRequest> BackendStub::requestsTo(const QString& route, const QString& whatData) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_requests)
        if (r.route == route && (whatData.isNull() || r.whatData() == whatData))
            out << r;
    return out;
}

std::optional<StubAnswer> BackendStub::fixtureAnswer(const RecordedRequest& request) const
{
    // Route and what_data become parts of a file path, so names that could lead out of the fixture
    // directory get no fixture.
    if (m_fixtures.isEmpty() || request.route.contains(u".."))
        return std::nullopt;
    const QString what = request.whatData();
    if (what.contains(u'/') || what.contains(u".."))
        return std::nullopt;
    // For the route vle_apis.php, a what_data of ping gives vle_apis.php/ping.json, and none gives
    // vle_apis.php/default.json.
    const QString base = request.route + u'/' + (what.isEmpty() ? QStringLiteral("default") : what);
    // A call that picks its operation by `option` has a fixture per option: <what_data>.<option>.json.
    const QString option = request.query.queryItemValue(QStringLiteral("option"));
    // An option without a file of its own is no failure; the general fixture below is used
    // instead.
    if (!option.isEmpty() && !option.contains(u'/') && !option.contains(u"..")) {
        QFile f(QDir(m_fixtures).filePath(base + u'.' + option + u".json"));
        if (f.open(QIODevice::ReadOnly))
            return StubAnswer::raw(f.readAll());
    }
    QFile f(QDir(m_fixtures).filePath(base + u".json"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return StubAnswer::raw(f.readAll());
}

// Picks the answer from the first source that matches: path handler, static path, then for API
// paths script, handler and fixture. Changing the order changes which one wins when a test sets up
// several for the same call.
StubAnswer BackendStub::answerFor(const RecordedRequest& request)
{
    if (auto it = m_pathHandlers.find(request.path); it != m_pathHandlers.end())
        return it.value()(request);
    if (auto it = m_static.find(request.path); it != m_static.end())
        return it.value();
    // Paths outside the API get a plain 404 before authorization is looked at.
    if (!request.path.startsWith(apiFolder()))
        return StubAnswer::raw("not found", 404, "text/plain");
    if (request.header("Authorization") != m_authorization)
        return StubAnswer::raw(R"({"message":"Unauthorized"})", 401);

    const QString k = key(request.route, request.whatData());
    // A used-up script leaves its empty list behind under the key, so finding the key alone is not
    // enough.
    if (auto it = m_scripts.find(k); it != m_scripts.end() && !it->isEmpty()) {
        Scripted& s = it->first();
        // Copied before the count goes down, because removeFirst() destroys the entry that s
        // refers to. With times of 2, the first call leaves 1 and the second removes the entry.
        StubAnswer answer = s.answer;
        if (s.times > 0 && --s.times == 0)
            it->removeFirst();
        return answer;
    }
    if (auto it = m_handlers.find(k); it != m_handlers.end())
        return it.value()(request);
    if (auto answer = fixtureAnswer(request))
        return *answer;
    return StubAnswer::raw(R"({"status":404,"message":"No such endpoint"})", 404);
}

// Turns an HTTP/1.1 request into the common record and has it answered, possibly later. It returns
// true in every case, which tells the server base class that the request is taken and needs no
// fallback.
bool BackendStub::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest r;
    r.method = QString::fromLatin1(methodName(request.method()));
    const QUrl url = request.url();
    r.path = url.path(QUrl::FullyEncoded);
    r.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    r.target = r.path + (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString());
    r.headers = request.headers();
    r.body = request.body();
    const StubAnswer answer = take(std::move(r), socket);
    // The socket may close before a delayed or held answer is due, in which case nothing is sent.
    QPointer<QTcpSocket> guard(socket);
    later(m_requests.last(), answer, [this, guard, answer] {
        if (guard)
            send(guard, answer);
    });
    return true;
}

StubAnswer BackendStub::take(RecordedRequest r, QTcpSocket* socket)
{
    r.parts = parseMultipart(r.header("Content-Type"), r.body);
    // The route is the path without API folder and leading slashes, so the folder followed by
    // "//vle_apis.php" gives "vle_apis.php". Scripts, handlers and fixtures are found by this
    // form.
    QString route = r.path;
    if (route.startsWith(apiFolder()))
        route = route.mid(apiFolder().size());
    while (route.startsWith(u'/'))
        route.remove(0, 1);
    r.route = route;
    // A connection is counted once, at its first request since the counts were cleared.
    const char* const counted = "velmoraStubCounted";
    if (socket->property(counted).toULongLong() != m_generation) {
        // The property is unset only at the socket's first request. Connecting just then keeps the
        // bytes from being added twice when the socket is counted again in a later generation.
        if (!socket->property(counted).isValid())
            connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) { m_bytesSent += bytes; });
        socket->setProperty(counted, m_generation);
        ++m_connections;
    }
    // Recorded before the signal and before a handler runs, so both find the request already in
    // the list.
    m_requests << r;
    Q_EMIT requestReceived(r);
    return answerFor(r);
}

void BackendStub::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    send(socket, StubAnswer::raw("not found", 404, "text/plain"));
}

void BackendStub::send(QTcpSocket* socket, const StubAnswer& answer)
{
    if (answer.dropConnection) {
        // Closes the connection at once without a response, so the client sees an error and no
        // status.
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    // HTTP allows no body with 204 and 304, so they get neither type nor length, and a body set on
    // the answer is ignored.
    const bool hasBody = answer.status != 204 && answer.status != 304;
    if (hasBody) {
        if (!answer.contentType.isEmpty())
            out += "Content-Type: " + answer.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    for (const auto& [k, v] : answer.headers)
        out += k + ": " + v + "\r\n";
    // The empty line at the end closes the header block, so no header may be added after this.
    out += m_keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    // The headers go out first, with the full length of the body, so the client knows the status
    // and then has to wait for the data.
    if (hasBody && answer.bodyDelayMs > 0) {
        socket->write(out);
        QPointer<QTcpSocket> guard(socket);
        // Captured now, so the connection is handled as the header just sent announced, even if
        // the setting changes during the delay.
        const bool keepAlive = m_keepAlive;
        QTimer::singleShot(answer.bodyDelayMs, this, [guard, body = answer.body, keepAlive] {
            if (guard) {
                guard->write(body);
                if (!keepAlive)
                    guard->disconnectFromHost();
            }
        });
        return;
    }
    if (hasBody)
        out += answer.body;
    socket->write(out);
    // Unlike abort(), this lets the data already written go out before the connection closes.
    if (!m_keepAlive)
        socket->disconnectFromHost();
}
