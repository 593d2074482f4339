/*
 * Serves a list of submitted requests to a view as a flat model. Setting new requests swaps the
 * whole list, and each role is then answered from the request at the asked row, with FeesCard
 * supplying the date text and the status colour.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/submitted_requests_model.h"

#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"

SubmittedRequestsModel::SubmittedRequestsModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void SubmittedRequestsModel::setRequests(const QList<SubmittedShowData>& requests)
{
    // The reset makes attached views drop their current row and selection, so these must be set
    // again afterwards.
    beginResetModel();
    m_requests = requests;
    endResetModel();
}

int SubmittedRequestsModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_requests.size());
}

QVariant SubmittedRequestsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_requests.size())
        return {};
    const SubmittedShowData& request = m_requests.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TypeRole:
        return request.formName().value_or(QString());
    case DateRole:
        return FeesCard::dateText(request);
    case StatusRole:
        return request.status().value_or(QString());
    case StatusColorRole:
        return FeesCard::statusColor(request.status().value_or(QString()));
    default:
        return {};
    }
}
