#pragma once

#include "core/notifiers/my_change_notifier.h"

// A flag kept for the registry's sake; no screen reads it.
class TimetableProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    bool flag() const { return m_flag; }
    void reset() override { m_flag = false; }

private:
    bool m_flag = false;
};
