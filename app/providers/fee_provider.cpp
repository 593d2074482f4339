/*
 * Fetches the fee vouchers of one tab and keeps them until the next good answer or the logout.
 * fetchFees goes through the tab's own SingleFlight, so the "Paid" and "Unpaid" fetches run
 * independently, and fetch does the request and stores the result. Failures are only logged.
 */
#include "app/providers/fee_provider.h"

#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/fee_model.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFees, "velmora.fees")

QCoro::Task<> FeeProvider::fetchFees(QString challanStatus)
{
    return tab(challanStatus).load.run(this, &FeeProvider::fetch, challanStatus);
}

QCoro::Task<> FeeProvider::fetch(QString challanStatus)
{
    const auto request = SessionRequest::begin(tab(challanStatus).load);
    if (!request) // signed out: nothing to ask for
        co_return;
    // Comes after begin, so a signed-out call returns without notifying anyone.
    notifyListeners(); // loading
    // The fees script takes no token.
    ApiQuery query {
        { u"what_data"_s, u"fees"_s },
        { u"student_id"_s, {} },
        { u"challan_status"_s, challanStatus },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_testing.php"_s, std::move(query));
    if (reply.stale) // the previous student's vouchers: the logout already emptied the tabs
        co_return;
    Tab& t = tab(challanStatus);
    if (!reply.body) {
        qCDebug(lcFees).noquote() << u"Error fetching fees: "_s + reply.failure;
    } else if (!reply.body->isEmpty() && jsonInteger(reply.body->value(u"status"_s)) == 200) {
        QString error;
        QStringList skipped;
        const std::optional<FeeModel> model = FeeModel::fromJson(*reply.body, &error, &skipped);
        for (const QString& problem : std::as_const(skipped))
            qCDebug(lcFees).noquote() << u"fee skipped: "_s + problem;
        if (model) {
            // A model without a list empties the tab, unlike a failed read, which keeps the old
            // vouchers.
            t.fees = model->fees().value_or(QList<Fee>());
            t.leftOut = !skipped.isEmpty();
        } else
            qCDebug(lcFees).noquote() << u"Error fetching fees: "_s + error;
    }
}

void FeeProvider::clearSessionData()
{
    // Both tabs are emptied before the single notification, so listeners never see one cleared and
    // the other not.
    for (Tab* t : { &m_paid, &m_unpaid }) {
        t->load.forget();
        t->fees.clear();
        t->leftOut = false;
    }
    notifyListeners();
}
