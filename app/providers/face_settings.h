#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

// Asks the backend for the face service's address and key (SettingsProvider::fetchData) in the
// name of the signed-in student. Returns the request's failure, which the face page that asked shows
// in a red bar; none when it had none. Asks nothing without a student to name.
QCoro::Task<std::optional<QString>> fetchFaceServiceSettings();
