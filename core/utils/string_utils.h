#pragma once

#include <QString>

// Escapes a text for the backend's comma-separated fields: a backslash before every apostrophe,
// then before every comma.
QString replaceComas(const QString& text);

// The text without any white space: fields that take none drop what is typed or pasted.
QString removeSpaces(const QString& text);
