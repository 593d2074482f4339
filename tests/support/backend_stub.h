#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class Http2Connection;
class QSslServer;
class QTcpSocket;

// One part of a multipart/form-data body.
struct RecordedPart {
    QString name;
    QString fileName; // empty for a text field
    QByteArray contentType;
    QByteArray data;
    bool isFile() const { return !fileName.isEmpty(); }
};

// A request exactly as it reached the server.
struct RecordedRequest {
    QString method;
    QString target; // request target as sent, path and query (a double slash stays double)
    QString path; // path part of the target, as sent
    QString route; // the path below the API folder without leading slashes ("vle_apis.php")
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<RecordedPart> parts;

    QByteArray header(const QByteArray& name) const;
    // what_data from the query or the multipart fields; empty when none
    QString whatData() const;
    // A text field of the multipart body or, failing that, a query item.
    QString value(const QString& name) const;
    QStringList fieldNames() const;
};

// What the server answers.
struct StubAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // empty: no Content-Type header at all
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    int bodyDelayMs = 0; // the status line and headers at once, the body after this wait
    bool dropConnection = false; // close the connection without answering
    bool held = false; // sent only when the test calls BackendStub::releaseHeld() (after delayMs, if any)

    static StubAnswer json(const QJsonValue& value, int status = 200);
    static StubAnswer raw(const QByteArray& body, int status = 200, const QByteArray& contentType = "application/json");
    static StubAnswer dropped();
    // A redirect to `location`, sent as given (a relative one stays relative).
    static StubAnswer redirect(const QByteArray& location, int status = 302);
};

// `answer`, sent `ms` milliseconds after its request arrived.
inline StubAnswer delayed(StubAnswer answer, int ms)
{
    answer.delayMs = ms;
    return answer;
}

// `answer`, kept back until the test calls BackendStub::releaseHeld(): an answer "on its way" for as
// long as the test needs it to be, however slow the machine.
inline StubAnswer held(StubAnswer answer)
{
    answer.held = true;
    return answer;
}

// The backend of the tests: an HTTP server on 127.0.0.1 that answers the API by (route, what_data)
// from scripted answers, handlers or JSON fixtures, records every request, and also serves files
// and pages. API routes require the configured Basic credential (401 otherwise).
class BackendStub : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<StubAnswer(const RecordedRequest&)>;

    explicit BackendStub(QObject* parent = nullptr);
    ~BackendStub() override;

    // Binds 127.0.0.1 on a free port (or `port`); 0 on failure.
    quint16 listenLocal(quint16 port = 0);
    // The same over TLS with the given certificate; origin() then says https.
    quint16 listenLocalTls(const QSslCertificate& certificate, const QSslKey& key, quint16 port = 0);
    // The same over TLS speaking HTTP/2 only (negotiated as "h2"), as a backend behind a current web
    // server does: a client that shares its connections sends every request over one.
    quint16 listenLocalHttp2(const QSslCertificate& certificate, const QSslKey& key);
    quint16 port() const { return m_port; }
    QString origin() const; // http(s)://127.0.0.1:<port>
    QString apiBase() const; // origin + the API folder, no slash at the end
    static QString apiFolder() { return QStringLiteral("/velmora/pages/apis"); }

    // Basic credential the API routes accept; the build's values by default.
    void setCredentials(const QString& user, const QString& password);
    // JSON fixtures: <dir>/<route>/<what_data>.json, or <dir>/<route>/default.json without what_data;
    // a request with an `option` in its query takes <what_data>.<option>.json first.
    void setFixtureDirectory(const QString& dir);

    // Scripted answer for (route, what_data); an empty what_data matches requests without one.
    // `times` < 0 keeps it for every request, otherwise it is used that many times.
    void script(const QString& route, const QString& whatData, const StubAnswer& answer, int times = -1);
    void setHandler(const QString& route, const QString& whatData, Handler handler);
    void removeHandler(const QString& route, const QString& whatData);
    void clearScripts();

    // Non-API content at an exact path ("/pages/a.html").
    void serveBytes(const QString& path, const QByteArray& bytes, const QByteArray& contentType, int status = 200);
    void serveFile(const QString& path, const QString& filePath, const QByteArray& contentType);
    void serveHtml(const QString& path, const QString& html);
    void serve(const QString& path, const StubAnswer& answer);
    // <prefix>/1 .. <prefix>/<hops>, each redirecting to the next and the last one to `target`:
    // a chain of `hops` redirects that starts at <prefix>/1.
    void serveRedirectChain(const QString& prefix, int hops, const QString& target);
    void setPathHandler(const QString& path, Handler handler);

    // Answers keep the connection open for the client's next request (HTTP/1.1 keep-alive), as a
    // real server does; by default every answer closes its connection.
    void setKeepAlive(bool keepAlive) { m_keepAlive = keepAlive; }

    // Sends the held answers to (route, what_data), every held answer when `route` is empty, in the
    // order their requests came, the first `count` of them when it is not negative; the number
    // released (an answer whose connection closed meanwhile counts, and is dropped).
    int releaseHeld(const QString& route = QString(), const QString& whatData = QString(), int count = -1);
    // The answers held for (route, what_data), or all of them when `route` is empty.
    int heldCount(const QString& route = QString(), const QString& whatData = QString()) const;

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& route, const QString& whatData = QString()) const;
    // Also forgets the connections and bytes counted below.
    void clearRequests();
    // Connections that carried requests since the last clearRequests(). Over TLS each one began
    // with its own handshake (the listener resumes no sessions).
    int connectionCount() const { return m_connections; }
    // Bytes of answers that went out on the connections, headers included.
    qint64 bytesSent() const { return m_bytesSent; }

Q_SIGNALS:
    void requestReceived(const RecordedRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Scripted {
        StubAnswer answer;
        int times = -1;
    };
    // Records a request that came in on `socket` and gives what to answer.
    StubAnswer take(RecordedRequest request, QTcpSocket* socket);
    StubAnswer answerFor(const RecordedRequest& request);
    void answerHttp2(Http2Connection* connection, quint32 stream, const StubAnswer& answer);
    std::optional<StubAnswer> fixtureAnswer(const RecordedRequest& request) const;
    void send(QTcpSocket* socket, const StubAnswer& answer);
    // Runs `send` now, after the answer's delay, or (held) at releaseHeld(); `request` is what it answers.
    void later(const RecordedRequest& request, const StubAnswer& answer, std::function<void()> send);

    quint16 m_port = 0;
    bool m_tls = false;
    bool m_keepAlive = false;
    int m_connections = 0;
    qint64 m_bytesSent = 0;
    quint64 m_generation = 1; // of the counting, so that clearRequests() starts afresh
    QByteArray m_authorization;
    QString m_fixtures;
    QHash<QString, QList<Scripted>> m_scripts;
    QHash<QString, Handler> m_handlers;
    QHash<QString, StubAnswer> m_static;
    QHash<QString, Handler> m_pathHandlers;
    QList<RecordedRequest> m_requests;
    struct Held {
        QString route;
        QString whatData;
        std::function<void()> send; // (if its connection is still there)
    };
    QList<Held> m_held;
    std::unique_ptr<QSslServer> m_http2;
};

// A port on 127.0.0.1 that nothing listens on: connections to it are refused.
quint16 closedLocalPort();

// A throwaway self-signed certificate for 127.0.0.1 (made with the openssl tool in `dir`), for the
// TLS listener; nullopt when it could not be made.
struct StubTlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};
std::optional<StubTlsIdentity> makeSelfSignedIdentity(const QString& dir);

// The default TLS configuration trusts `certificate` for as long as this lives.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const QSslCertificate& certificate)
        : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    TrustedCertificate(const TrustedCertificate&) = delete;
    TrustedCertificate& operator=(const TrustedCertificate&) = delete;

private:
    QSslConfiguration m_saved;
};

// A JSON object of about `bytes` bytes, a list of many small records as the backend's lists are.
QByteArray largeJsonObject(qsizetype bytes);

// Parses a multipart/form-data body; empty when the content type has no boundary.
QList<RecordedPart> parseMultipart(const QByteArray& contentType, const QByteArray& body);
