#include "platform/ui/route.h"

#include <QCoroSignal>

#include "platform/ui/navigator.h"

namespace platform {

Route::Route(Builder builder, Kind kind, RouteSettings settings)
    : m_builder(std::move(builder))
    , m_kind(kind)
    , m_settings(std::move(settings))
{ }

Route::~Route()
{
    complete({});
    delete m_widget.data();
}

Navigator* Route::navigator() const
{
    return m_navigator;
}

bool Route::isActive() const
{
    return m_navigator != nullptr && !m_completed;
}

QWidget* Route::build()
{
    if (!m_widget && m_builder)
        m_widget = m_builder();
    return m_widget;
}

QCoro::Task<bool> Route::willPop()
{
    if (!m_willPop)
        co_return true;
    co_return co_await m_willPop();
}

void Route::complete(const QVariant& result)
{
    if (m_completed)
        return;
    m_completed = true;
    m_result = result;
    Q_EMIT completed(result);
}

QCoro::Task<QVariant> Route::popped()
{
    // A copy: QCoro moves what co_return is given, which would empty the stored result.
    if (m_completed)
        co_return QVariant(m_result);
    QPointer<Route> self(this);
    const QVariant result = co_await qCoro(this, &Route::completed);
    co_return result;
}

}
