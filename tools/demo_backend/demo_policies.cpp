/*
 * Handles the policy answers and device details a signed-in student posts, and copies the stored
 * answers into a login record. A posted answer is checked against two fixed lists and then goes
 * into m_policyAnswers, which acceptPolicies can also fill without a request. applyPolicyAnswers
 * reads that same map, so a policy with no answer yet adds no key to the record.
 */
#include "demo_backend.h"

#include <QJsonObject>

// The backend keeps each policy answer of the demo student and gives it back in every later login
// record; the device details posted after the policies are only acknowledged.

namespace {
const QStringList kPolicyTypes { QStringLiteral("code_conduct"), QStringLiteral("harrasment_policy") };
const QStringList kAnswers { QStringLiteral("accepted"), QStringLiteral("denied") };
// The login record's key for each policy type.
QString recordKey(const QString& type)
{
    // Every type but code_conduct gets the second key, so a further policy type needs a branch
    // here, or its answer would land on the same key.
    return type == QLatin1String("code_conduct") ? QStringLiteral("agree_code_conduct")
                                                 : QStringLiteral("agree_harrasment_policy");
}

StubAnswer saved(const QString& message)
{
    return StubAnswer::json(QJsonObject { { u"status"_qs, 200 }, { u"message"_qs, message } });
}

StubAnswer rejected(const QString& message)
{
    return StubAnswer::json(QJsonObject { { u"status"_qs, 400 }, { u"message"_qs, message } });
}
}

void DemoBackend::installPolicies()
{
    m_stub.setHandler(u"vle_apis.php"_qs, u"code_conduct_post"_qs, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        const QString type = r.value(QStringLiteral("type"));
        const QString answer = r.value(QStringLiteral("agree_value"));
        if (!kPolicyTypes.contains(type) || !kAnswers.contains(answer))
            return rejected(u"Unknown policy or answer"_qs);
        // A repeated answer replaces the earlier one: accepted followed by denied leaves denied.
        m_policyAnswers.insert(type, answer);
        return saved(u"Policy answer saved"_qs);
    });
    m_stub.setHandler(u"student_app_data"_qs, QString(), [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        return saved(u"Device details saved"_qs);
    });
}

void DemoBackend::acceptPolicies()
{
    for (const QString& type : kPolicyTypes)
        m_policyAnswers.insert(type, QStringLiteral("accepted"));
}

void DemoBackend::applyPolicyAnswers(QJsonObject& record) const
{
    for (auto it = m_policyAnswers.constBegin(); it != m_policyAnswers.constEnd(); ++it)
        record.insert(recordKey(it.key()), it.value());
}
