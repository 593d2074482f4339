#pragma once

#include "platform/ui/change_notifier.h"

// Placeholder until its screen lands: holds no data yet.
class ViewRequestProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
};
