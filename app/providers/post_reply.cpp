#include "app/providers/post_reply.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace PostReply {

QJsonObject object(const QJsonValue& body)
{
    if (body.isObject())
        return body.toObject();
    if (body.isString()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw std::runtime_error("the reply is not JSON: " + error.errorString().toStdString());
        if (doc.isObject())
            return doc.object();
    }
    throw std::runtime_error("the reply is not a JSON object");
}

QString forLog(const QJsonValue& body)
{
    if (body.isObject())
        return QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    return body.toString();
}

QString serverError(const ApiResponse& response)
{
    const QString code = response.statusCode ? QString::number(*response.statusCode) : u"Unknown"_s;
    return u"Server error ("_s + code + u")."_s;
}

bool isAnswered(const ApiResponse& response)
{
    const int status = response.statusCode.value_or(0);
    return status == 200 || status == 201;
}

}
