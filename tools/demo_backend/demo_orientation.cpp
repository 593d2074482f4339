/*
 * Provides the orientation part of the demo: extra dashboard fields, a scorecard page and a
 * student-details form. The pages share one HTML frame from page(), and texts from the data go
 * through escaped() first. Sending the form puts the student's id into m_detailsUpdated, which the
 * form page reads to show its thanks and applyOrientation reads to change the next dashboard
 * reply.
 */
#include "demo_backend.h"

#include <QJsonArray>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kCompletion = u"It appears that either you have already requested an update of your details."_s;

StubAnswer page(const QString& title, const QString& body)
{
    // Both texts go in with a single arg call, so a percent sign in the body, such as one in an
    // encoded id, is not taken for a placeholder. They are inserted as markup, so callers must
    // escape plain text.
    const QString html
        = u"<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
          "<link rel=\"stylesheet\" href=\"/demo/pages/orientation.css\"></head><body>%2</body></html>"_s.arg(
              title, body);
    return StubAnswer::raw(html.toUtf8(), 200, "text/html; charset=utf-8");
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

}

void DemoBackend::applyOrientation(QJsonObject& reply) const
{
    // Without a student folder nothing is merged. Otherwise the orientation keys replace those
    // already in the reply, which is why the "studentdata" change has to come after the loop.
    // dashboardAt filters popups after this call, so popups merged here are filtered too.
    const QJsonObject orientation = m_studentFolder.isEmpty() ? QJsonObject() : data(u"orientation"_s);
    for (auto it = orientation.begin(); it != orientation.end(); ++it)
        reply.insert(it.key(), it.value());
    // Once the form is sent, the next record no longer asks for it.
    if (m_detailsUpdated.contains(studentId()))
        reply.insert(u"studentdata"_s, u"1"_s);
}

void DemoBackend::installOrientation()
{
    // The scorecard page of the portal: the orientation scores of the student it names.
    m_stub.setPathHandler(BackendStub::apiFolder() + u"/scoreboard.php"_s, [this](const RecordedRequest& r) {
        const QString id = QUrlQuery(r.query).queryItemValue(u"student_id"_s, QUrl::FullyDecoded);
        const QJsonObject scores = data(u"orientation_scores"_s);
        // An id other than the signed-in student's gets the same "No scorecard yet" page as a
        // student without scores.
        if (id.isEmpty() || id != studentId() || scores.isEmpty())
            return page(u"Scorecard"_s, u"<main class=\"card\"><h1>Scorecard</h1><p>No scorecard yet.</p></main>"_s);
        QString rows;
        for (const QJsonValue value : scores.value(u"items"_s).toArray()) {
            const QJsonObject item = value.toObject();
            rows += u"<tr><td>%1</td><td class=\"score\">%2 / %3</td></tr>"_s.arg(
                escaped(item.value(u"title"_s).toString()), QString::number(item.value(u"obtained"_s).toInt()),
                QString::number(item.value(u"total"_s).toInt()));
        }
        return page(u"Scorecard"_s,
            u"<main class=\"card\"><h1>Orientation scorecard</h1><p>%1</p><table>%2</table></main>"_s.arg(
                escaped(scores.value(u"name"_s).toString()), rows));
    });

    // The student-details form: sent once, it answers with the text the app waits for.
    m_stub.setPathHandler(u"/velmora/pages/orientation/update_std_details.php"_s, [this](const RecordedRequest& r) {
        const QString id = QUrlQuery(r.query).queryItemValue(u"id"_s, QUrl::FullyDecoded);
        // Only the sending itself counts; the typed values are not read. An empty id is never
        // stored, so it keeps getting the form.
        if (r.method == u"POST"_s && !id.isEmpty())
            m_detailsUpdated.insert(id);
        // Checked after the insert, so the sending request already gets the thanks, and later
        // visits get them too.
        if (m_detailsUpdated.contains(id))
            return page(u"Student details"_s,
                u"<main class=\"card\"><h1>Thank you</h1><p>%1</p></main>"_s.arg(escaped(kCompletion)));
        // The form posts back to this path with the id in its query, where the handler reads it
        // again. Percent-encoding lets an id with characters such as & or a space survive that
        // round trip.
        return page(u"Student details"_s,
            u"<main class=\"card\"><h1>Update your details</h1>"
            "<p>Please check your details before your orientation starts.</p>"
            "<form method=\"post\" action=\"?id=%1\">"
            "<label>Phone number<input name=\"phone\" value=\"03009876543\"></label>"
            "<label>Emergency contact<input name=\"emergency\" value=\"Ngozi Idowu\"></label>"
            "<label>Address<input name=\"address\" value=\"7 Orchard Road, Velmora\"></label>"
            "<button type=\"submit\">Send</button></form></main>"_s.arg(
                QString::fromLatin1(QUrl::toPercentEncoding(id))));
    });
}
