#pragma once

#include <QCoroTask>

#include "app/providers/my_change_notifier.h"

// Placeholder until its screen lands: holds no data yet.
class SharedPreferencesProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    void reset() override { }
    QCoro::Task<> clearLoginData() { co_return; }
};
