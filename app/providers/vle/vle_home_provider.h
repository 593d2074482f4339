#pragma once

#include <QList>

#include "core/models/vle/vle_items.h"
#include "platform/ui/change_notifier.h"

// The learning environment's home list; empty, as nothing loads it.
class VleHomeProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    const QList<VleHomeModel>& homeItems() const { return m_homeItems; }

private:
    QList<VleHomeModel> m_homeItems;
};
