/*
 * Runs a derived provider's fetch() on the shared flight and gives it two ways to ask, for an
 * object or for any JSON value. Both notify that loading began and hand the pending request to
 * take(), which sorts the answer into stale, failed or usable.
 */
#include "app/providers/list_provider.h"

QCoro::Task<> ListProvider::ensureLoaded()
{
    return m_load.runOnce(this, &ListProvider::fetch);
}

QCoro::Task<> ListProvider::reload()
{
    return m_load.run(this, &ListProvider::fetch);
}

QCoro::Task<SessionReply> ListProvider::loadList(
    const SessionRequest& request, QString path, ApiQuery query, ListLog log)
{
    notifyListeners(); // loading
    // This is no coroutine itself: listeners are told during the call, before the returned task is
    // awaited.
    return take(request.get(m_api, std::move(path), std::move(query)), std::move(log));
}

QCoro::Task<SessionValueReply> ListProvider::loadListValue(
    const SessionRequest& request, QString path, ApiQuery query, ListLog log)
{
    notifyListeners(); // loading
    return take(request.getValue(m_api, std::move(path), std::move(query)), std::move(log));
}

template <typename Body>
QCoro::Task<SessionAnswer<Body>> ListProvider::take(QCoro::Task<SessionAnswer<Body>> asking, ListLog log)
{
    SessionAnswer<Body> reply = co_await std::move(asking);
    if (reply.stale) { // the provider may be gone: only the log is touched
        // Dropping the body lets fetch() test reply.body alone to rule out stale answers too.
        reply.body.reset();
        if (!log.dropped.isEmpty())
            qCDebug(log.category).noquote() << log.dropped;
        co_return reply;
    }
    if (!reply.body) {
        qCDebug(log.category).noquote() << log.failed + reply.failure;
        if (log.countsFailure)
            countFailedLoad();
    }
    co_return reply;
}
