/*
 * Turns the answer of a form POST into a log line, an error text and a yes or no on reading its
 * body; nothing is kept between calls.
 */
#include "app/providers/post_reply.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace PostReply {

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
    // A missing status becomes 0 and so counts as not answered.
    const int status = response.statusCode.value_or(0);
    return status == 200 || status == 201;
}

}
