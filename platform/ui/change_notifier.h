#pragma once

#include <QObject>

#include <functional>
#include <map>

namespace platform {

// State that tells its listeners when it changed. Screens connect changed() to their refresh();
// code without a QObject receiver can use addListener().
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using ListenerId = int;

    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    bool hasListeners() const;

    void notifyListeners();

Q_SIGNALS:
    void changed();

private:
    std::map<ListenerId, std::function<void()>> m_listeners;
    ListenerId m_nextId = 1;
};

}
