#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "app/providers/form_requests/form_outcomes.h"
#include "app/providers/form_requests/request_form_shape.h"

class CustomMainButton;
class FilePickerProvider;
class FormDropdown;
class FormRequestProvider;
class LeaveDateRange;
class MultilineTextField;
class QLabel;
class QStackedWidget;
class RequestFormState;

namespace platform {
class CircularProgressIndicator;
class NetworkImage;
}

// The frame the six request forms share: the form chosen on the grid, loaded when the page is
// first shown; its rows in a card under an app bar titled with the form's name; the reason filter;
// "Send Request" with its checks and the dialog of how the send ended; and the leaving rule (ask when something was
// entered, then empty the form), which every request to close the page runs. With no form chosen it only says "No form
// fields are available".
class RequestFormPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString noFormText = QStringLiteral("No form fields are available");
    static inline const QString discardWarning = QStringLiteral("Leaving the page will discard unsaved changes");

    RequestFormState& formState() const { return *m_state; }
    // The last message of the input filter for the reason text; none at start.
    const std::optional<QString>& reasonMessage() const { return m_reasonMessage; }

    // "Send Request": the filter, the form's checks, the attachment, then the form's submission
    // and its outcome's dialog. Does nothing while a submission of the form (or, for batch change,
    // the form request's loading) is under way.
    QCoro::Task<> sendRequest();
    // The leaving rule: true when the page may close (the form is then emptied).
    QCoro::Task<bool> confirmLeaving();
    // "Unsaved Changes": true for Yes; a dismissal says that leaving would discard the entries.
    QCoro::Task<bool> showUnsavedChangesDialog();

protected:
    // The page of `form`, as its one description has it.
    RequestFormPage(const RequestFormShape& form, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    struct DropdownRow {
        FormDropdown* dropdown;
        QLabel* hint;
        OptionListId list;
        QString hintText;
    };

    // Loads the form's fields; signed out, opens the login screen over the page.
    QCoro::Task<> loadFields(QString formId);
    // The dialog of a send's outcome, over `page` (or over the app when the page went meanwhile).
    static void showSendOutcome(QPointer<RequestFormPage> page, FormSendOutcome outcome);
    void buildEmptyPage();
    void buildForm();
    QWidget* buildRow(const RequestFormShape::Row& row, QWidget* parent);
    QLabel* hintLabel(const QString& objectName, QWidget* parent);
    void refresh();
    void onReasonChanged(const QString& text);
    void choose(OptionListId list, const QString& name);
    void resetForm();
    bool isSending() const;

    const RequestFormShape& m_form;
    RequestFormState* m_state;
    QPointer<FormRequestProvider> m_forms;
    QPointer<FilePickerProvider> m_picker;
    std::optional<QString> m_reasonMessage;
    bool m_hasForm = false;
    bool m_shownOnce = false;

    QStackedWidget* m_cardBody = nullptr; // the rows, or the indicator while the form loads (batch)
    QList<DropdownRow> m_dropdowns;
    LeaveDateRange* m_dates = nullptr;
    MultilineTextField* m_reasonField = nullptr;
    QLabel* m_reasonHint = nullptr;
    platform::NetworkImage* m_picture = nullptr;
    QLabel* m_attachmentHint = nullptr;
    QStackedWidget* m_action = nullptr;
    CustomMainButton* m_sendButton = nullptr;
};
