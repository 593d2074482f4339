#pragma once

#include <QWidget>

#include <QCoroTask>

class QLabel;

namespace platform {
class CircularProgressIndicator;
}

// The settings screen ("/settingsPage"): the logout and the application's version, which is read
// anew each time the page is built.
class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_version; }

private:
    QCoro::Task<> loadVersion();

    QLabel* m_version = nullptr;
    platform::CircularProgressIndicator* m_versionSpinner = nullptr;
};
