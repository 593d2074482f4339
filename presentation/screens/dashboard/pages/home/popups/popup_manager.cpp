#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"

#include "presentation/screens/placeholder_trace.h"

void PopupManager::preload(const QWidget* context)
{
    Q_UNUSED(context)
    PlaceholderTrace::record(QStringLiteral("PopupManager::preload"));
}

QCoro::Task<> PopupManager::showAll(const QWidget* context)
{
    Q_UNUSED(context)
    PlaceholderTrace::record(QStringLiteral("PopupManager::showAll"));
    co_return;
}
