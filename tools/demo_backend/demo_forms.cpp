/*
 * Serves the request forms and keeps what the student sends through them. get_form_field and
 * post_form_data both look a form up with requestForm, and the post handler turns the raw fields
 * into a request like those in the lists. Sent requests live in m_submissions, with their senders
 * at the same positions in m_submissionOwners. installRequests reads both lists back, together
 * with the seeded requests, when the client asks for its submissions.
 */
#include "demo_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace {

// The name of the option `key` of the select field `fieldName` of a form's fields; the key itself
// when the lists do not have it.
QString optionName(const QJsonArray& fields, const QString& fieldName, const QString& key)
{
    for (const QJsonValue field : fields) {
        if (field[u"field_name"_s].toString() != fieldName)
            continue;
        // The client sends an option's key, while a stored request shows its name. When no option
        // matches, the search goes on to any later field of the same name before falling back to
        // the key.
        for (const QJsonValue option : field[u"options_value"_s].toArray())
            if (option[u"key"_s].toString() == key)
                return option[u"name"_s].toString();
    }
    return key;
}

// Reads the preset "value" of a field in the form's own data, not what the student sent; empty
// when the form has no such field.
QString inputValue(const QJsonArray& fields, const QString& fieldName)
{
    for (const QJsonValue field : fields)
        if (field[u"field_name"_s].toString() == fieldName)
            return field[u"value"_s].toString();
    return {};
}

// The reason as the student typed it: the client puts a backslash before every apostrophe and
// comma.
QString unescaped(QString text)
{
    return text.replace(u"\\,"_s, u","_s).replace(u"\\'"_s, u"'"_s);
}

}

// An unknown id gives an empty object, so callers test isEmpty before using the form.
QJsonObject DemoBackend::requestForm(const QString& formId) const
{
    for (const QJsonValue form : data(u"forms"_s).value(u"forms"_s).toArray())
        if (form[u"form_id"_s].toString() == formId)
            return form.toObject();
    return {};
}

// The six request forms: their fields, and what the student sends, kept for the run as pending
// requests (with an attached picture served back under /demo/uploads).
void DemoBackend::installForms()
{
    m_stub.setHandler(u"vle_apis.php"_s, u"get_form_field"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        const QString formId = r.value(u"form_id"_s);
        QJsonObject reply { { u"status"_s, 200 }, { u"form_id"_s, formId } };
        const QJsonObject form = requestForm(formId);
        // The form's data names the key its fields are sent under, so that key can differ from
        // form to form. An unknown form still gets status 200, but without any fields.
        if (!form.isEmpty())
            reply.insert(form[u"fields_key"_s].toString(), form[u"fields"_s]);
        return StubAnswer::json(reply);
    });

    m_stub.setHandler(u"vle_apis.php"_s, u"post_form_data"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        const QString formId = r.value(u"form_id"_s);
        const QJsonObject form = requestForm(formId);
        if (form.isEmpty())
            return StubAnswer::json(QJsonObject { { u"status"_s, 400 }, { u"message"_s, u"Unknown form"_s } });
        const QJsonArray fields = form[u"fields"_s].toArray();
        const QString reason = unescaped(r.value(u"cmnt"_s));
        // Tested after unescaping; a reason made of spaces alone passes.
        if (reason.isEmpty())
            return StubAnswer::json(QJsonObject { { u"status"_s, 400 }, { u"message"_s, u"Reason is required"_s } });

        // Numbers follow the count of requests sent so far: the first is 5001, the third 5003.
        // They stay unique because requests are only ever appended, and the id must be taken
        // before this one is.
        const int id = 5001 + int(m_submissions.size());
        QJsonObject request {
            { u"auto_id"_s, QString::number(id) },
            { u"form_id"_s, formId },
            { u"form_name"_s, form[u"form_name"_s] },
            { u"current_branch"_s, r.value(u"current_branch"_s) },
            { u"student_id"_s, r.value(u"student_id"_s) },
            { u"student_reason"_s, reason },
            { u"date"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) },
            { u"status"_s, u"Pending"_s },
            { u"status_comment"_s, u""_s },
        };
        // Forms 1 and 2 both move the student to another section, and form 1 also to another
        // campus. The chosen keys are stored as the names from the form's lists.
        if (formId == u"1" || formId == u"2") {
            request.insert(u"section"_s, r.value(u"current_adm_section"_s));
            request.insert(u"transfer_to_section"_s,
                optionName(fields, u"transfer_to_section"_s, r.value(u"transfer_to_section"_s)));
        }
        if (formId == u"1")
            request.insert(
                u"transfer_to_campus"_s, optionName(fields, u"transfer_to_campus"_s, r.value(u"transfer_to_campus"_s)));
        if (formId == u"3") {
            for (const QString& key : { u"start_date"_s, u"end_date"_s, u"number_of_days"_s, u"leave_type"_s })
                request.insert(key, r.value(key));
        }
        // The request's field is spelled "deparment", while the stored request uses "department";
        // the two must not be made alike on one side alone.
        if (formId == u"6")
            request.insert(u"department"_s, optionName(fields, u"department"_s, r.value(u"deparment"_s)));
        // The key sent as "leave_type" belongs to the form's "reason_type" list. The picture
        // starts as the one in the form's data and is replaced below if a file came along.
        if (formId == u"7") {
            request.insert(u"leave_type"_s, optionName(fields, u"reason_type"_s, r.value(u"leave_type"_s)));
            request.insert(u"current_picture"_s, inputValue(fields, u"current_picture"_s));
        }
        // Here both values are stored just as they came, without a lookup, and "leave_type"
        // becomes the inquiry type.
        if (formId == u"8") {
            request.insert(u"department"_s, r.value(u"deparment"_s));
            request.insert(u"inquiry_type"_s, r.value(u"leave_type"_s));
        }
        // Each attached file is served, but the request has room for one link, so the last file
        // wins.
        for (const RecordedPart& part : r.parts) {
            if (part.name != u"files_images" || !part.isFile())
                continue;
            // The request's number in the path keeps equal file names of different requests apart,
            // as in 5001_photo.jpg and 5002_photo.jpg.
            const QString path = u"/demo/uploads/%1_%2"_s.arg(id).arg(part.fileName);
            QByteArray type = part.contentType;
            // A missing or generic type says nothing about the content, so it is worked out from
            // the file's name and bytes.
            if (type.isEmpty() || type == "application/octet-stream")
                type = QMimeDatabase().mimeTypeForFileNameAndData(part.fileName, part.data).name().toUtf8();
            m_stub.serveBytes(path, part.data, type);
            // A new card's attachment is the picture for the new card.
            request.insert(formId == u"7" ? u"current_picture"_s : u"attachment"_s, QString(m_stub.origin() + path));
        }
        // The two lists are matched by index, so they must always grow together.
        m_submissions.append(request);
        m_submissionOwners.append(studentId());
        return StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Request submitted successfully"_s } });
    });
}

// The forms the grid offers (the six with a page and one without) and the requests of the student
// signed in now: those they sent in this run, newest first, then their seeded ones.
void DemoBackend::installRequests()
{
    m_stub.setHandler(u"vle_apis.php"_s, u"get_request_form"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        QJsonArray forms;
        for (const QJsonValue entry : data(u"requests"_s).value(u"request_forms"_s).toArray()) {
            QJsonObject form = entry.toObject();
            const QJsonObject known = requestForm(form[u"form_id"_s].toString());
            // The name from the forms data wins, so the grid shows the same name a sent request
            // carries; a form without a page keeps its own.
            if (!known.isEmpty())
                form.insert(u"form_name"_s, known[u"form_name"_s]);
            forms.append(form);
        }
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"show_data"_s, forms } });
    });

    m_stub.setHandler(u"vle_apis.php"_s, u"get_form_submission_list"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        const QString student = studentId();
        QJsonArray requests;
        // Walking backwards puts the newest first. The index is signed, so with no submissions it
        // starts at -1 and the loop does not run.
        for (qsizetype i = m_submissions.size() - 1; i >= 0; --i)
            if (m_submissionOwners.at(i) == student)
                requests.append(m_submissions.at(i));
        for (const QJsonValue seeded : data(u"requests"_s).value(u"submitted"_s).toArray())
            if (seeded[u"student_id"_s].toString() == student)
                requests.append(seeded);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"show_data"_s, requests } });
    });
}
