#pragma once

#include <QUrl>

// What the browser counts as content of the computer itself, and as a secure page.
class Util {
public:
    Util() = delete;

    // Schemes "file", "chrome", "data", "javascript" and "about" (in any letter case).
    static bool isLocalizedContent(const QUrl& url);
    // "https", or local content.
    static bool urlIsSecure(const QUrl& url);
};
