#include "app/providers/teacher_evaluation_form_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEvaluations, "velmora.evaluations")

QCoro::Task<> TeacherEvaluationFormProvider::fetch()
{
    const auto request = SessionRequest::begin(load());
    if (!request) // signed out: nothing to ask for
        co_return;
    ApiQuery query {
        { u"what_data"_s, u"std_evualation_api"_s },
        { u"student_id"_s, {} },
        { u"auth_token"_s, {} },
    };
    const ListLog log { lcEvaluations, u"Evaluation Fetch Error: "_s, {} };
    const SessionValueReply reply = co_await loadListValue(*request, u"vle_apis.php"_s, std::move(query), log);
    if (reply.body)
        takeReply(*reply.body);
    else if (!reply.stale) // logged and counted already
        m_lastLoadFailed = true;
}

void TeacherEvaluationFormProvider::takeReply(const QJsonValue& body)
{
    // The script answers with its object, or with a list whose first element is that object.
    const std::optional<QJsonObject> answer = objectOrFirstElement(body);
    if (!answer) {
        fail(u"the answer is "_s + jsonKindName(body) + u", not the forms' object"_s);
        return;
    }
    const QJsonObject& reply = *answer;
    m_lastLoadFailed = false;
    // Anything but an accepted answer with a list says that no form is open now.
    const QJsonValue forms = reply.value(u"evaluation"_s);
    if (jsonInteger(reply.value(u"status"_s)) != 200 || !forms.isArray()) {
        m_evaluationList.clear();
        return;
    }
    QStringList skipped;
    m_evaluationList = readableRecords<Evaluation>(u"evaluation"_s, forms.toArray(), &skipped);
    for (const QString& problem : std::as_const(skipped))
        qCDebug(lcEvaluations).noquote() << u"Evaluation Fetch Error: "_s + problem;
}

void TeacherEvaluationFormProvider::fail(const QString& failure)
{
    qCDebug(lcEvaluations).noquote() << u"Evaluation Fetch Error: "_s + failure;
    m_lastLoadFailed = true;
    countFailedLoad();
}

void TeacherEvaluationFormProvider::reset()
{
    m_evaluationList.clear();
    m_lastLoadFailed = false;
    forgetLoad();
}
