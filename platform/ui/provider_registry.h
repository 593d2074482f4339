#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace platform {

// The app-wide providers: a fixed, ordered list of typed entries, each created by its factory on its
// first lookup and alive until the registry goes away (the end of the app).
class ProviderRegistry {
public:
    struct Entry {
        std::type_index type;
        QString typeName;
        std::function<QObject*()> factory;
        std::unique_ptr<QObject> instance;
    };

    ProviderRegistry() = default;
    ~ProviderRegistry();
    ProviderRegistry(const ProviderRegistry&) = delete;
    ProviderRegistry& operator=(const ProviderRegistry&) = delete;

    // The registry the running app placed above its frame.
    static ProviderRegistry& global();

    template <typename T> void add(std::function<T*()> factory, const QString& typeName)
    {
        m_entries.push_back(Entry {
            std::type_index(typeid(T)), typeName, [f = std::move(factory)]() -> QObject* { return f(); }, nullptr });
    }
    template <typename T> void add(const QString& typeName)
    {
        add<T>([] { return new T(); }, typeName);
    }

    // The provider of type T, created on first lookup. Throws std::logic_error when T has no entry
    // (a programming error, like a lookup of a provider that was never placed).
    template <typename T> T& of()
    {
        return *static_cast<T*>(instantiate(requireIndexOf(std::type_index(typeid(T)), typeid(T).name())));
    }
    // The provider of type T when it exists already, else nullptr (never creates).
    template <typename T> T* find() const
    {
        for (const Entry& e : m_entries)
            if (e.type == std::type_index(typeid(T)))
                return static_cast<T*>(e.instance.get());
        return nullptr;
    }
    int size() const { return int(m_entries.size()); }
    // The entry of `type`; -1 when it has none.
    int indexOf(std::type_index type) const;
    const Entry& entry(int index) const { return m_entries.at(size_t(index)); }
    bool isCreated(int index) const { return m_entries.at(size_t(index)).instance != nullptr; }
    // Creates the entry's provider when it does not exist yet and returns it.
    QObject* instantiate(int index);

    // Destroys every provider, last created first, and forgets the entries.
    void clear();

private:
    int requireIndexOf(std::type_index type, const char* name) const;

    std::vector<Entry> m_entries;
    std::vector<int> m_creationOrder;
};

}
