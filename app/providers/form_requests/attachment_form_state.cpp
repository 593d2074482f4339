/*
 * Keeps the attachment side of a request form: whether the chosen type demands a file, whether the
 * missing-file error shows, and the reading of the file for sending. The compulsory map links
 * option names to flags; m_attachmentRequired is worked out from it when the selection changes or
 * the form is reset. createFormData reads the picked file on a worker thread and then builds the
 * fields.
 */
#include "app/providers/form_requests/attachment_form_state.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent>

#include <QCoroFuture>

#include "app/providers/form_requests/file_picker_provider.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRequestForm, "velmora.forms")

namespace {

struct ReadFile {
    std::optional<QByteArray> bytes;
    QString error;
};

ReadFile readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, file.errorString() };
    QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(); without this check a broken read would pass
    // for a short or empty file.
    if (file.error() != QFileDevice::NoError)
        return { std::nullopt, file.errorString() };
    return { std::move(bytes), {} };
}

}

bool AttachmentFormState::isAttachmentRequired(const QString& name) const
{
    // A name missing from the map yields an empty string and so needs no file.
    return m_compulsory.value(name) == u"1"_s;
}

bool AttachmentFormState::validateAttachments(const FilePickerProvider& picker)
{
    const std::optional<QString> path = picker.selectedFilePath();
    // Tests only that a file is chosen, not whether one is required; that is up to the caller.
    m_attachmentError = !path || path->isEmpty();
    notifyListeners();
    return !m_attachmentError;
}

QCoro::Task<std::optional<ApiFields>> AttachmentFormState::createFormData(
    FormArguments arguments, const FilePickerProvider& picker)
{
    std::optional<ApiFile> attachment;
    // A reference into the picker, whose selection may change during the wait. The name is
    // therefore copied first, and `picked` is not used after co_await.
    const std::optional<PickedFile>& picked = picker.selectedFile();
    if (picked && !picked->path.isEmpty()) {
        const QString name = picked->name;
        QFuture<ReadFile> reading = QtConcurrent::run(&readWhole, picked->path);
        const ReadFile read = co_await reading;
        // An unreadable file gives no fields at all, whereas no chosen file still gives the
        // fields, without an attachment.
        if (!read.bytes) {
            qCWarning(lcRequestForm).noquote() << "[RequestForm] the attachment cannot be read:" << read.error;
            co_return std::nullopt;
        }
        attachment = ApiFile::fromBytes(*read.bytes, name);
    }
    co_return formData(arguments, attachment);
}

void AttachmentFormState::setCompulsoryMap(QMap<QString, QString> map)
{
    m_compulsory = std::move(map);
    notifyListeners();
}

void AttachmentFormState::selectionChanged(int list)
{
    // Changes in the form's other lists do not affect the requirement.
    if (list == shape().attachmentList)
        m_attachmentRequired = isAttachmentRequired(optionList(list).selectedName());
}

void AttachmentFormState::resetMore()
{
    if (shape().resetClearsAttachmentError)
        m_attachmentError = false;
    // The selection went back to its placeholder: a requirement of the type chosen before must not
    // stay behind (a later visit whose fields do not load would ask for a file for nothing).
    if (shape().attachmentList >= 0)
        m_attachmentRequired = isAttachmentRequired(optionList(shape().attachmentList).selectedName());
}

void AttachmentFormState::clearMore()
{
    // Unlike resetMore, this forgets the map too, and clears the error whatever the form's shape.
    m_compulsory.clear();
    m_attachmentRequired = false;
    m_attachmentError = false;
}
