#pragma once

#include <QString>

#include <optional>

// The check every free-text field runs before its text goes to the backend. It looks for four
// kinds of unwanted content, in this order: scripts and event handlers, web links (skipped when
// `allowUrls` is true), database query patterns and code snippets. The answer is `label` followed
// by the fixed ending of the first kind found, or none when the text is blank (a null text counts
// as blank) or holds none of them. The text itself is never changed.
std::optional<QString> sanitizeAndValidateInput(const QString& text, const QString& label, bool allowUrls = false);
