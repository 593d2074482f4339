/*
 * Uploads a PDF from disk as one form POST and turns each outcome into a bool plus a message for
 * the page. The public call runs the sender through the single flight, whose running state is the
 * loading flag. The sender checks the path, then the stored login, then posts, and ends through
 * finish() unless a logout made the request stale.
 */
#include "app/providers/preview_provider.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <stdexcept>

#include "app/providers/post_reply.h"
#include "app/providers/session_request.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"
#include "core/models/resume_pdf_response_model.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPreview, "velmora.resume.preview")

QCoro::Task<bool> PreviewProvider::uploadResumePdf(QString path)
{
    return m_upload.run(this, &PreviewProvider::sendPdf, std::move(path));
}

QCoro::Task<bool> PreviewProvider::sendPdf(QString path)
{
    m_errorMessage.clear();
    notifyListeners(); // loading
    if (path.isEmpty())
        co_return finish(false, u"PDF file is required"_s);

    // Taken before the request goes out, so that stale() can tell a logout that comes during the
    // upload.
    const SessionRequest request = SessionRequest::beginWithStoredLogin(m_upload);
    const std::optional<QString> studentId = StoredStudentId::ofRecord(request.loginRecord());
    if (!studentId) {
        qCDebug(lcPreview) << "[PreviewProvider] PDF not sent: no student id stored";
        co_return finish(false);
    }
    qCDebug(lcPreview).noquote() << "[PreviewProvider] uploading" << QFileInfo(path).fileName() << "as career";
    ApiFields fields {
        { u"what_data"_s, u"insert_resume_post"_s },
        { u"std_id"_s, *studentId },
        { u"auth_token"_s, {} },
        { u"resume_type"_s, u"career"_s },
        { u"pdf"_s, ApiFile::fromPath(path, {}, "application/pdf") },
    };

    SessionPost posted;
    // Carried out of the catch so that the stale test comes before any message is set; otherwise a
    // failed read could leave its text for the next student.
    QString error;
    try {
        posted = co_await request.post(m_api, u"vle_apis.php"_s, std::move(fields));
    } catch (const std::exception& e) { // the file could not be read
        error = QString::fromUtf8(e.what());
    }
    if (request.stale()) // a logout came meanwhile: the answer is the previous student's
        co_return false;
    if (!error.isEmpty())
        co_return finish(false, u"An error occurred: "_s + error);

    const ApiResponse& response = posted.response;
    qCDebug(lcPreview).noquote() << u"[PreviewProvider] status: "_s
            + (response.statusCode ? QString::number(*response.statusCode) : u"none"_s)
                                 << PostReply::forLog(response.body);
    // An answer with status 500 ends here as "Server error (500)." and its body is only logged.
    if (!PostReply::isAnswered(response))
        co_return finish(false, PostReply::serverError(response));
    QString problem;
    const std::optional<QJsonObject> body = jsonObjectBody(response.body, &problem);
    if (!body)
        co_return finish(false, u"An error occurred: "_s + problem);
    // Guarded separately, so that a reply the model cannot read becomes a message and not an
    // exception leaving the coroutine.
    try {
        const ResumePdfResponseModel reply = ResumePdfResponseModel::fromJson(*body);
        if (reply.isSuccess())
            co_return finish(true);
        co_return finish(false, reply.message().isEmpty() ? u"Failed to upload resume PDF."_s : reply.message());
    } catch (const std::exception& e) {
        co_return finish(false, u"An error occurred: "_s + QString::fromUtf8(e.what()));
    }
}

// Stores the message without notifying, which is left to the end of the flight. Called with no
// message, it leaves the text empty, both for an accepted upload and for a signed-out student.
bool PreviewProvider::finish(bool accepted, QString message)
{
    m_errorMessage = std::move(message);
    return accepted;
}

void PreviewProvider::reset()
{
    m_errorMessage.clear();
    m_upload.forget();
    notifyListeners();
}
