#pragma once

#include "platform/ui/change_notifier.h"
#include "core/notifiers/session_data_holder.h"

// Placeholder until its screen lands: holds no data yet.
class VideoProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    void clearSessionData() override { }
};
