#pragma once

#include "core/notifiers/my_change_notifier.h"

// Placeholder until its screen lands: holds no data yet.
class PasswordProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    void reset() override { }
};
