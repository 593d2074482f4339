/*
 * Lookups go from type to index to instance, and m_creationOrder records each index once its
 * instance is stored, so clear() can walk it backwards.
 */
#include "platform/ui/provider_registry.h"

namespace platform {

ProviderRegistry::~ProviderRegistry()
{
    clear();
}

ProviderRegistry& ProviderRegistry::global()
{
    static ProviderRegistry registry;
    return registry;
}

int ProviderRegistry::indexOf(std::type_index type) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].type == type)
            return int(i);
    return -1;
}

int ProviderRegistry::requireIndexOf(std::type_index type, const char* name) const
{
    const int index = indexOf(type);
    if (index < 0)
        throw std::logic_error(std::string("No provider registered for ") + name);
    return index;
}

QObject* ProviderRegistry::instantiate(int index)
{
    Entry& e = m_entries.at(size_t(index));
    if (!e.instance) {
        // The factory may look up other providers; those are created first and that is fine.
        QObject* created = e.factory();
        // A nested lookup in the factory may have filled this entry already; the first instance
        // stays, keeping pointers to it valid.
        if (!e.instance) {
            e.instance.reset(created);
            m_creationOrder.push_back(index);
        } else {
            delete created;
        }
    }
    return e.instance.get();
}

void ProviderRegistry::clear()
{
    // Created 2, 0, 1, they go 1, 0, 2: a provider before those its factory looked up.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        m_entries[size_t(*it)].instance.reset();
    m_creationOrder.clear();
    m_entries.clear();
}

}
