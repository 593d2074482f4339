#pragma once

#include <QString>

// Escapes a text for the backend's comma-separated fields: a backslash before every apostrophe,
// then before every comma.
QString replaceComas(const QString& text);
