#pragma once

#include <QAbstractListModel>
#include <QList>

#include "core/models/forms/submitted_show_data.h"

// The rows of the requests table, one per request, each with what its four cells show.
class SubmittedRequestsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TypeRole = Qt::UserRole + 1, // the form's name, empty without one
        DateRole, // the date as "d MMM, yyyy", empty when it does not read
        StatusRole, // the status text, empty without one
        StatusColorRole, // the colour of the status text
    };

    explicit SubmittedRequestsModel(QObject* parent = nullptr);

    // Replaces every row.
    void setRequests(const QList<SubmittedShowData>& requests);
    const QList<SubmittedShowData>& requests() const { return m_requests; }
    const SubmittedShowData& request(int row) const { return m_requests.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<SubmittedShowData> m_requests;
};
