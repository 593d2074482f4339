#pragma once

#include <QString>

#include <QCoroTask>

// The application's version name, without the build number ("2.7.5"); when it cannot be read,
// "Error: " followed by the reason. Shown by the drawer's version chip and the settings page.
QCoro::Task<QString> getAppVersion();
