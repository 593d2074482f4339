#include "platform/ui/change_notifier.h"

#include <QMetaMethod>

#include <vector>

namespace platform {

ChangeNotifier::ListenerId ChangeNotifier::addListener(std::function<void()> listener)
{
    const ListenerId id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void ChangeNotifier::removeListener(ListenerId id)
{
    m_listeners.erase(id);
}

bool ChangeNotifier::hasListeners() const
{
    return !m_listeners.empty() || isSignalConnected(QMetaMethod::fromSignal(&ChangeNotifier::changed));
}

void ChangeNotifier::notifyListeners()
{
    // A listener may add or remove listeners while we call them: call a snapshot of the ids.
    std::vector<ListenerId> ids;
    ids.reserve(m_listeners.size());
    for (const auto& entry : m_listeners)
        ids.push_back(entry.first);
    for (ListenerId id : ids) {
        auto it = m_listeners.find(id);
        if (it != m_listeners.end())
            it->second();
    }
    Q_EMIT changed();
}

}
