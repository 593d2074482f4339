#pragma once

#include <QString>

#include <QCoroTask>

// The application's version name as the build records it (without the build number), or
// "Error: " followed by why it cannot be told.
QCoro::Task<QString> getAppVersion();

// What getAppVersion answers for a recorded version name: the name itself, or the error text when
// the build recorded none.
QString appVersionText(const QString& versionName);
