#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

// Asks the backend for the face service's address and key (SettingsProvider::fetchData) in the
// name of the signed-in student; its failures show on the message host of `context`. Asks nothing
// without a student to name.
QCoro::Task<> fetchFaceServiceSettings(QPointer<QWidget> context);
