#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "core/models/form_option_item.h"
#include "core/models/resume_record.h"
#include "platform/ui/single_flight.h"

// The student's resume as the wizard, its preview, the PDF and the job application read and edit
// it, loaded from the backend and never stored on the computer; and the option lists of the
// education and experience steps' drop-downs.
class ResumeBuilderProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // Sends nothing: its first use is ensureLoaded().
    ResumeBuilderProvider();

    // The record itself, not a copy: the steps edit its entries in place. A load puts a new record
    // in its place.
    std::shared_ptr<ResumeRecord> resumeData() const { return m_resumeData; }
    // While a load of the record runs.
    bool isLoading() const { return m_load.isRunning(); }
    const QHash<QString, QList<FormOptionItem>>& formOptions() const { return m_formOptions; }
    const QHash<QString, bool>& optionsLoading() const { return m_optionsLoading; }

    // Loads the record, joining a load under way instead of sending the request again, and on the
    // first use the four option lists; never fails towards the caller.
    QCoro::Task<> ensureLoaded();
    // Loads the record from a request that starts after every load under way has ended, so that it
    // holds what the backend saved since.
    QCoro::Task<> reloadResumeData();
    // Loads the option list of one type ("institute", "qualification", "result_status",
    // "experience"); a failure leaves it empty.
    QCoro::Task<> fetchFormOptions(QString type);
    QList<FormOptionItem> getOptions(const QString& type) const { return m_formOptions.value(type); }
    bool isOptionsLoading(const QString& type) const { return m_optionsLoading.value(type, false); }

    // Stores a value in the record, adding the key when absent, and notifies.
    void updateField(const QString& key, ResumeRecord::Value value);

    // Logout: a record with the defaults, not loading, notify. The option lists are not the
    // student's and stay.
    void reset() override;

    // A share link of the file-sharing service as the address of the picture itself; any other
    // text unchanged.
    static QString convertDriveUrl(const QString& url);

private:
    QCoro::Task<> loadResumeData();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    std::shared_ptr<ResumeRecord> m_resumeData;
    bool m_optionsAsked = false;
    QHash<QString, QList<FormOptionItem>> m_formOptions;
    QHash<QString, bool> m_optionsLoading;
};
