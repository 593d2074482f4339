#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/forms/form_option.h"
#include "core/models/forms/show_data.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The request forms the backend offers, for the Inquiry tab's grid, with the search over their
// names, and the form filter of the submitted requests ("All request" and one entry per form).
// Created on its first lookup, doing nothing; the grid loads it each time it opens.
class RequestFormProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    static inline const QString allRequests = QStringLiteral("All request");
    static inline const QString unnamedForm = QStringLiteral("Unnamed Form");

    bool isLoading() const { return m_load.isRunning(); }
    // Every form of the last reply that read, in its order.
    const QList<ShowData>& forms() const { return m_forms; }
    // The forms whose name holds the search text (all of them while it is empty).
    const QList<ShowData>& filteredForms() const { return m_filteredForms; }
    // "All request" (the empty key) first, then each form: its id ("null" without one) and its
    // name ("Unnamed Form" without one).
    const FormOptions& formFilterList() const { return m_formFilterList; }
    const QString& selectedFormName() const { return m_selectedFormName; }
    const QString& searchQuery() const { return m_query; }

    // Loads the forms; a call while a load runs waits for that one. A failure keeps what was
    // shown; the search text stays applied to what a load brings.
    QCoro::Task<> fetchDynamicForms();
    // The forms whose name, ignoring case, contains `query`; a nameless form matches no query.
    void filterForms(const QString& query);
    // Selects the first filter entry named `name` (nothing when none is).
    void setSelectedSection(const QString& name);
    // The key of the first filter entry named `name`; none when there is no such entry.
    std::optional<QString> keyOf(const QString& name) const;

    // Logout: no forms, only "All request", which is selected; no load.
    void reset() override;

private:
    QCoro::Task<> loadForms();
    void applyFilter();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<ShowData> m_forms;
    QList<ShowData> m_filteredForms;
    FormOptions m_formFilterList { { QString(), allRequests } };
    QString m_selectedFormName = allRequests;
    QString m_query;
};
