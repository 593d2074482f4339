#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "backend_stub.h"

// The outside face-comparison service on a BackendStub, at one path of it: it checks the two
// headers of each comparison, records the decoded gallery and probe, and answers from its script
// (fields, status, raw body, delay, a dropped connection), else with its default answer. Requests
// without the right key or content type get 401. It also serves registered photos.
class FaceServiceStub {
public:
    static inline const QByteArray defaultKey = "face-key-1";

    // One comparison as it came.
    struct Call {
        QByteArray apiKey;
        QByteArray contentType;
        bool headersOk = false;
        bool bodyIsObject = false;
        QString searchMode;
        // Each list's texts, decoded from base64.
        QList<QByteArray> gallery;
        QList<QByteArray> probe;
        // The texts as sent.
        QStringList galleryText;
        QStringList probeText;
    };

    explicit FaceServiceStub(
        BackendStub& stub, QString path = QStringLiteral("/face-service/compare"), QByteArray key = defaultKey);
    FaceServiceStub(const FaceServiceStub&) = delete;
    FaceServiceStub& operator=(const FaceServiceStub&) = delete;

    QString url() const;
    const QByteArray& key() const { return m_key; }
    const QList<Call>& calls() const { return m_calls; }

    // An answer with these JSON fields.
    static StubAnswer fields(const QJsonObject& fields, int status = 200);
    // One verified face with `score`.
    static StubAnswer match(double score);
    // The next `times` comparisons get `answer`.
    void script(const StubAnswer& answer, int times = 1);
    // What comparisons get with nothing scripted (one verified face, score 0.87 to begin with).
    void setDefaultAnswer(const StubAnswer& answer) { m_default = answer; }
    // Calls and script forgotten, the default answer back to its first one.
    void reset();

    // A registered photo at `path` of the stub, answered with `answer`; its address.
    QString servePhoto(const QString& path, const StubAnswer& answer);
    static StubAnswer picture(const QByteArray& bytes, const QByteArray& contentType = "image/jpeg");

private:
    StubAnswer answer(const RecordedRequest& request);

    BackendStub& m_stub;
    QString m_path;
    QByteArray m_key;
    QList<Call> m_calls;
    QList<StubAnswer> m_script;
    StubAnswer m_default;
};
