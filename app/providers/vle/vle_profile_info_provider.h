#pragma once

#include "core/notifiers/my_change_notifier.h"

// The student's learning-environment profile; it holds nothing yet.
class VleProfileInfoProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    void reset() override { notifyListeners(); }
};
