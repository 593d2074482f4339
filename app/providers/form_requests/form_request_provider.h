#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "app/providers/form_requests/form_outcomes.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "core/api/api_fields.h"
#include "core/api/api_service.h"
#include "core/models/forms/form_arguments.h"
#include "core/models/forms/form_field.h"
#include "platform/ui/single_flight.h"

struct RequestFormShape;

// The request form the student is working on: the form chosen on the grid, the field list of the
// last reply, the card picture of the student. Loading a form's fields fills the option lists,
// attachment rules and card picture of that form's provider; sending adds the student's identity
// and place to the form's entries, posts them and, once the backend took them, empties the form;
// the page shows how it ended. It keeps its values from one visit to the next; logout empties them.
class FormRequestProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    static inline const QString successTitle = QStringLiteral("Submission Successful");
    static inline const QString successMessage = QStringLiteral("Your submission has been processed successfully.");
    static inline const QString errorTitle = QStringLiteral("Something Went Wrong");
    static inline const QString errorMessage = QStringLiteral("An error occurred while sending data.");

    // True while a field list is fetched or a form is sent, until the last of them ends.
    bool isLoading() const { return m_work.isRunning(); }
    const std::optional<FormArguments>& selectedForm() const { return m_selectedForm; }
    // The field list of the last reply that carried one.
    const QList<FormField>& formFields() const { return m_formFields; }
    // The last card picture the backend gave; kept from reply to reply.
    const std::optional<QString>& currentPicture() const { return m_currentPicture; }

    void setSelectedForm(const FormArguments& form);

    // Loads the fields of `formId` and hands their options, attachment rules and card picture to
    // the provider of the form the reply names. Says nothing of a failure; signed out, asks for
    // nothing.
    QCoro::Task<FormFieldsLoad> fetchFormRequestData(QString formId);

    // Sends `formMap` (the entries the form's provider built) with the student's id, token and
    // place. Taken by the backend: the form is emptied. Not taken: the entries stay.
    QCoro::Task<FormSendOutcome> sendData(QString formId, ApiFields formMap);

    // Logout: no chosen form, no fields, no picture; nothing under way counts any more (those
    // waiting for it are released with nothing).
    void clearSessionData() override;

private:
    // The option lists of one form, in its shape's order, each starting with its placeholder, and
    // its attachment rule (option name to "1" where a file is required).
    struct Options {
        QList<FormOptions> lists;
        QMap<QString, QString> rules;
    };

    QCoro::Task<FormFieldsLoad> loadFields(QString formId);
    QCoro::Task<FormSendOutcome> send(QString formId, ApiFields formMap);
    bool handleResponse(const QJsonObject& reply);
    static Options optionsOf(const RequestFormShape& form, const QList<FormField>& fields);
    bool updateState(const RequestFormShape& form, Options options);
    ApiFields prepareDataForForm(
        const QString& formId, ApiFields formMap, const QString& token, const QString& studentId) const;

    ApiService m_api;
    std::optional<FormArguments> m_selectedForm;
    QList<FormField> m_formFields;
    std::optional<QString> m_currentPicture;
    // The fetches and sends under way: each runs on its own, overlapping ones included, and each
    // reply is handled as it comes.
    platform::SingleFlight m_work { platform::SingleFlight::Mode::EachRuns, [this] { notifyListeners(); } };
};
