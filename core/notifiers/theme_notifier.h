#pragma once

#include <QCoroTask>

#include <optional>

#include "platform/ui/change_notifier.h"

// Whether the dark theme is in use. Only a stored "darkMode" preference chooses it; nothing in the
// app changes it.
class ThemeNotifier final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    // Light at first; starts loading the stored choice.
    ThemeNotifier();

    bool isDarkMode() const { return m_isDarkMode; }

    QCoro::Task<> loadFromPrefs();
    // The stored "darkMode", or none when it is absent.
    static QCoro::Task<std::optional<bool>> getDarkMode();

private:
    bool m_isDarkMode = false;
};
