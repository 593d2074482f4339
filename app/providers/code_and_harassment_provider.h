#pragma once

#include "app/providers/my_change_notifier.h"

// Placeholder until its screen lands: holds no data yet.
class CodeAndHarassmentProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    void reset() override { }
};
