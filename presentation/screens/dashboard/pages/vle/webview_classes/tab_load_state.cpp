/*
 * Tracks whose load is running; the refused address outlives the end of a load and is cleared only
 * by a later allowed decision.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_load_state.h"

void TabLoadState::decided(const QUrl& address, bool allowed)
{
    if (allowed)
        m_refused.reset();
    else
        m_refused = address;
}

TabLoadState::Phase TabLoadState::started(const QUrl& address, bool showable)
{
    if (!showable || (m_refused && *m_refused == address)) {
        m_phase = Phase::Refused;
        return m_phase;
    }
    // A refused start has returned above without counting, so it does not outdate what the page's
    // load awaits.
    ++m_generation;
    // The error page's own start keeps it the error page's.
    if (m_phase != Phase::ErrorPage)
        m_phase = Phase::Page;
    return m_phase;
}

TabLoadState::Phase TabLoadState::ended()
{
    const Phase was = m_phase;
    m_phase = Phase::Idle;
    return was;
}

void TabLoadState::errorPageAsked()
{
    m_phase = Phase::ErrorPage;
}
