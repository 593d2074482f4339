#pragma once

#include <QLoggingCategory>
#include <QString>

#include <QCoroTask>

#include "app/providers/session_request.h"
#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The base of a provider that shows one list of the signed-in student's data: its load runs on one
// flight (a second caller joins the load under way), the flight's running state is its loading
// state, and the flight's end notifies. Created on its first lookup, doing nothing; its first use
// is ensureLoaded(). CareerJobsProvider is the one to copy:
//
//   QCoro::Task<> CareerJobsProvider::fetch()
//   {
//       const auto request = SessionRequest::begin(load());
//       if (!request)                              // signed out: nothing to ask for
//           co_return;
//       const SessionReply reply = co_await loadList(*request, u"vle_apis.php"_s, std::move(query), log);
//       if (reply.body)                            // neither stale nor failed
//           m_jobs = ...read from *reply.body...;
//   }
class ListProvider : public MyChangeNotifier {
    Q_OBJECT
public:
    // While a load runs.
    bool isLoading() const { return m_load.isRunning(); }

    // Loads unless a load was started since the provider was created or reset (the last sign-in);
    // ends when no load is under way.
    QCoro::Task<> ensureLoaded();

protected:
    // How a load tells of its answer in the debug log: the provider's category, the words before
    // a failure's text, and the line for an answer dropped after a logout or a reset (none when
    // empty). A failure counts as a failed load (failedLoads()) unless `countsFailure` is false.
    struct ListLog {
        const QLoggingCategory& (*category)();
        QString failed;
        QString dropped;
        bool countsFailure = true;
    };

    // Loads again; never fails towards the caller. A call while a load runs waits for it.
    QCoro::Task<> reload();
    // The provider's load, run on the flight: begins its request for load(), asks through
    // loadList() and reads what it gives.
    virtual QCoro::Task<> fetch() = 0;
    const platform::SingleFlight& load() const { return m_load; }
    // A reset: the load under way is dropped, and the next ensureLoaded() loads.
    void forgetLoad() { m_load.forget(); }

    // Tells the listeners that the load runs, asks `path` with `query` for the signed-in student
    // and gives the answer: without a body when it is stale (a logout or a reset came) or failed,
    // a failure logged (and counted) already.
    QCoro::Task<SessionReply> loadList(const SessionRequest& request, QString path, ApiQuery query, ListLog log);
    // As loadList(), for the scripts that answer with a list or a bare value as well as an object.
    QCoro::Task<SessionValueReply> loadListValue(
        const SessionRequest& request, QString path, ApiQuery query, ListLog log);

private:
    template <typename Body>
    QCoro::Task<SessionAnswer<Body>> take(QCoro::Task<SessionAnswer<Body>> asking, ListLog log);

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
};
