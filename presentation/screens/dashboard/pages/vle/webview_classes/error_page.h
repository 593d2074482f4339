#pragma once

#include <QString>
#include <QUrl>

// The page a tab shows when its page cannot be loaded. The address and the engine's words go in as
// text, never as markup: a failed address is the page's own choice, not ours.
QString errorPageHtml(const QString& failedAddress, const QString& description);
