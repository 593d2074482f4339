/*
 * Keeps a report alive until its one close, and holds the single hub that clients report through.
 */
#include "core/api/api_events.h"

using namespace Qt::StringLiterals;

ApiReport::ApiReport(Kind kind, QString message, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_message(std::move(message))
{ }

QString ApiReport::title() const
{
    return m_kind == Kind::SessionExpired ? u"Session Expired"_s : u"No Internet Connection"_s;
}

void ApiReport::accept()
{
    m_accepted = true;
}

void ApiReport::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a slot that calls close() again returns at once.
    m_closed = true;
    Q_EMIT closed();
    deleteLater();
}

ApiEvents& ApiEvents::instance()
{
    static ApiEvents events;
    return events;
}
