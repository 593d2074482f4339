#include "app/providers/exam_report_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QUrl>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcExamReports, "velmora.exams")

namespace {

// The report script takes the student's values inside the path rather than as query parameters:
// they are encoded here as the client encodes every other query, so that a token holding "&", "+"
// or "#" still arrives as one value.
QString examPath(const QString& studentId, const QString& token)
{
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    return u"vle_apis.php?what_data=std_examination_api&student_id="_s + encoded(studentId) + u"&auth_token="_s
        + encoded(token);
}

}

QCoro::Task<> ExamReportProvider::fetch()
{
    const auto request = SessionRequest::begin(load());
    if (!request) // signed out: nothing to ask for
        co_return;
    const ListLog log { lcExamReports, u"Final API Error: "_s, {} };
    const SessionValueReply reply
        = co_await loadListValue(*request, examPath(request->studentId(), request->token()), {}, log);
    if (reply.body) // neither stale nor failed
        takeReply(*reply.body);
}

void ExamReportProvider::takeReply(const QJsonValue& body)
{
    // The script answers with its object, or with a list whose first element is that object.
    const std::optional<QJsonObject> answer = objectOrFirstElement(body);
    if (!answer) {
        qCDebug(lcExamReports) << "Final API Error: Invalid response format";
        countFailedLoad();
        return;
    }
    const QJsonObject& reply = *answer;
    if (jsonInteger(reply.value(u"status"_s)) != 200) // refused: the reports shown stay, silently
        return;
    const QJsonValue exams = reply.value(u"exam"_s);
    if (!exams.isArray() && !exams.isUndefined() && !exams.isNull()) {
        qCDebug(lcExamReports).noquote() << u"Final API Error: exam is "_s + jsonKindName(exams) + u", not a list"_s;
        countFailedLoad();
        return;
    }
    QStringList skipped;
    m_examList = readableRecords<Exam>(u"exam"_s, exams.toArray(), &skipped);
    for (const QString& problem : std::as_const(skipped))
        qCDebug(lcExamReports).noquote() << u"exam skipped: "_s + problem;
}

void ExamReportProvider::reset()
{
    m_examList.clear();
    forgetLoad();
}
