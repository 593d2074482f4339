#pragma once

#include <QList>

#include "core/notifiers/my_change_notifier.h"
#include "core/models/vle/vle_items.h"

// The learning environment's forums; empty, as nothing loads them.
class VleForumProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<VleForumModel>& forums() const { return m_forums; }
    // A new empty list, notified.
    void clearForums()
    {
        m_forums = {};
        notifyListeners();
    }
    void reset() override { clearForums(); }

private:
    QList<VleForumModel> m_forums;
};
