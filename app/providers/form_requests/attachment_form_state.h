#pragma once

#include <QMap>

#include <QCoroTask>

#include "app/providers/form_requests/request_form_state.h"

class FilePickerProvider;

// A request form that may carry the attachment of FilePickerProvider (leave, new card,
// inquiry). The choice in its type list decides whether a file is required: the compulsory map
// holds "1" for such a type.
class AttachmentFormState : public RequestFormState {
    Q_OBJECT
public:
    const QMap<QString, QString>& compulsoryMap() const { return m_compulsory; }
    bool isAttachmentRequired(const QString& name) const;
    bool attachmentRequired() const { return m_attachmentRequired; }
    bool attachmentError() const { return m_attachmentError; }

    // Sets the attachment's hint when no file (or one without a path) is picked; true when a
    // file is.
    bool validateAttachments(const FilePickerProvider& picker);

    // The request map, with the picked file (when there is one) read into its part whether or not
    // the type requires it. None, with a log line, when the picked file cannot be read: then
    // nothing must be sent.
    QCoro::Task<std::optional<ApiFields>> createFormData(FormArguments arguments, const FilePickerProvider& picker);

protected:
    using RequestFormState::RequestFormState;

    void setCompulsoryMap(QMap<QString, QString> map);

    void selectionChanged(int list) override;
    void resetMore() override;
    void clearMore() override;

private:
    QMap<QString, QString> m_compulsory;
    bool m_attachmentRequired = false;
    bool m_attachmentError = false;
};
