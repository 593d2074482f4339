#pragma once

#include "core/notifiers/my_change_notifier.h"

// Placeholder until its screen lands: holds no data yet.
class VideoProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    void clearSessionData() override { }
};
