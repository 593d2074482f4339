/*
 * Plays the face-comparison service on one path of a BackendStub. The constructor registers a
 * handler that passes each request for that path to answer(), which logs it as a call before
 * judging it, then replies from the script queue or, once that is empty, with the default. Photos
 * go straight to the stub's serve(), so fetching them adds no call.
 */
#include "face_service_stub.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QList<QByteArray> decoded(const QStringList& texts)
{
    QList<QByteArray> out;
    // Base64 decoding skips invalid characters by default, so damaged input gives odd bytes here,
    // not an error.
    for (const QString& text : texts)
        out << QByteArray::fromBase64(text.toLatin1());
    return out;
}

QStringList texts(const QJsonValue& value)
{
    QStringList out;
    const QJsonArray list = value.toArray();
    for (const QJsonValue element : list)
        out << element.toString();
    return out;
}

}

FaceServiceStub::FaceServiceStub(BackendStub& stub, QString path, QByteArray key)
    : m_stub(stub)
    , m_path(std::move(path))
    , m_key(std::move(key))
    , m_default(match(0.87))
{
    // The handler holds `this`, so this object must still exist whenever the stub gets a request
    // for the path.
    m_stub.setPathHandler(m_path, [this](const RecordedRequest& request) { return answer(request); });
}

QString FaceServiceStub::url() const
{
    return m_stub.origin() + m_path;
}

StubAnswer FaceServiceStub::fields(const QJsonObject& fields, int status)
{
    return StubAnswer::json(fields, status);
}

StubAnswer FaceServiceStub::match(double score)
{
    return fields(QJsonObject {
        { u"verified"_s, true }, { u"faces_detected"_s, QJsonObject { { u"probe"_s, 1 } } }, { u"score"_s, score } });
}

void FaceServiceStub::script(const StubAnswer& answer, int times)
{
    for (int i = 0; i < times; ++i)
        m_script << answer;
}

void FaceServiceStub::reset()
{
    m_calls.clear();
    m_script.clear();
    m_default = match(0.87);
}

QString FaceServiceStub::servePhoto(const QString& path, const StubAnswer& answer)
{
    m_stub.serve(path, answer);
    return m_stub.origin() + path;
}

StubAnswer FaceServiceStub::picture(const QByteArray& bytes, const QByteArray& contentType)
{
    return StubAnswer::raw(bytes, 200, contentType);
}

StubAnswer FaceServiceStub::answer(const RecordedRequest& request)
{
    Call call;
    call.apiKey = request.header("X-API-Key");
    call.contentType = request.header("Content-Type");
    call.headersOk = call.apiKey == m_key && call.contentType == "application/json";
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    call.bodyIsObject = body.isObject();
    const QJsonObject object = body.object();
    call.searchMode = object.value(u"search_mode"_s).toString();
    call.galleryText = texts(object.value(u"gallery"_s));
    call.probeText = texts(object.value(u"probe"_s));
    call.gallery = decoded(call.galleryText);
    call.probe = decoded(call.probeText);
    // Logged ahead of the checks, so refused requests show up in calls() too.
    m_calls << call;
    if (request.method != u"POST"_s)
        return StubAnswer::raw(R"({"detail": "Method Not Allowed"})", 405);
    if (!call.headersOk)
        return fields(QJsonObject { { u"detail"_s, QJsonObject { { u"message"_s, u"Invalid API key"_s } } } }, 401);
    // Refusals have returned by now and use up no scripted answer: after script(a, 2), a request
    // with a wrong key gets 401 and both answers stay queued.
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    return m_default;
}
