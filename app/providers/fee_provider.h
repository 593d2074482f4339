#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

#include "core/api/api_service.h"
#include "core/models/fee.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"

// The student's fee vouchers of the two tabs of the fees page, "Paid" and "Unpaid". Sends nothing
// of itself; the fees page fetches each time it opens. Logout empties both lists and drops the
// answers still under way.
class FeeProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    static inline const QString paid = QStringLiteral("Paid");
    static inline const QString unpaid = QStringLiteral("Unpaid");

    const QList<Fee>& paidFees() const { return m_paid.fees; }
    const QList<Fee>& unpaidFees() const { return m_unpaid.fees; }
    // The list of a tab: paidFees() for "Paid", unpaidFees() for any other status.
    const QList<Fee>& fees(const QString& challanStatus) const { return tab(challanStatus).fees; }
    // While a fetch of that tab's vouchers runs; each tab has its own.
    bool isLoading(const QString& challanStatus) const { return tab(challanStatus).load.isRunning(); }
    // Whether the answer the tab's list came from held vouchers that did not read, and were left out.
    bool someLeftOut(const QString& challanStatus) const { return tab(challanStatus).leftOut; }

    // Fetches the vouchers of one status ("Paid", or anything else for the unpaid ones); never
    // fails towards the caller. A failure keeps the tab's list. A call while the same tab's fetch
    // runs waits for it.
    QCoro::Task<> fetchFees(QString challanStatus);

    void clearSessionData() override;

private:
    struct Tab {
        explicit Tab(std::function<void()> ended)
            : load(std::move(ended))
        { }
        QList<Fee> fees;
        bool leftOut = false;
        platform::SingleFlight load;
    };
    Tab& tab(const QString& challanStatus) { return challanStatus == paid ? m_paid : m_unpaid; }
    const Tab& tab(const QString& challanStatus) const { return challanStatus == paid ? m_paid : m_unpaid; }
    QCoro::Task<> fetch(QString challanStatus);

    ApiService m_api;
    Tab m_paid { [this] { notifyListeners(); } };
    Tab m_unpaid { [this] { notifyListeners(); } };
};
