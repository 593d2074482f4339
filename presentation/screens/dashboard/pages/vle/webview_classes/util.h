#pragma once

#include <QUrl>

// What the browser counts as content of the computer itself, and as a secure page.
class Util {
public:
    Util() = delete;

    // Content of the computer or of the page itself: an address of a scheme the engine shows
    // (platform::WebView::engineSchemes) other than "http" and "https" ("file", "data", "blob",
    // "about", ...), in any letter case.
    static bool isLocalizedContent(const QUrl& url);
    // "https", or local content.
    static bool urlIsSecure(const QUrl& url);
};
