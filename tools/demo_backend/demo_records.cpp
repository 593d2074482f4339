#include "demo_backend.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The examination reports, the teacher evaluation forms, the fee vouchers of both tabs, and the
// institution's privilege-club page with its header bar and a link that opens a new window.
void DemoBackend::installRecords()
{
    m_stub.setHandler(u"vle_apis.php"_s, u"std_examination_api"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        // This script answers with a list around its object.
        return StubAnswer::json(QJsonArray { QJsonObject { { u"status"_s, 200 },
            { u"message"_s, u"Examination reports"_s }, { u"exam"_s, data(u"records"_s).value(u"exam"_s) } } });
    });
    m_stub.setHandler(u"vle_apis.php"_s, u"std_evualation_api"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Evaluation forms"_s },
            { u"evaluation"_s, data(u"records"_s).value(u"evaluation"_s) } });
    });
    // The fees script takes no token: the student id alone names the student.
    m_stub.setHandler(u"vle_testing.php"_s, u"fees"_s, [this](const RecordedRequest& r) {
        if (r.value(u"student_id"_s) != studentId())
            return unauthorized();
        const QString status = r.value(u"challan_status"_s);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Fees fetched"_s },
            { u"fees"_s, data(u"records"_s).value(u"fees"_s).toObject().value(status).toArray() } });
    });
    m_stub.setPathHandler(u"/privilege-club/"_s, [this](const RecordedRequest&) {
        QFile page(m_dataDirectory + u"/public/pages/privilege_club.html"_s);
        if (!page.open(QIODevice::ReadOnly))
            return StubAnswer::raw("Not Found", 404, "text/plain");
        return StubAnswer::raw(
            page.readAll().replace("{origin}", m_stub.origin().toUtf8()), 200, "text/html; charset=utf-8");
    });
}
