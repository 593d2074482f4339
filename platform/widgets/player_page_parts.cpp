/*
 * Builds text fragments that are pasted into a web page: SVG markup for single glyphs, a script
 * object holding several of them, and a script function that calls the app. The object is
 * assembled from the same markup that playerGlyph() returns, so a glyph looks the same whether it
 * stands in the HTML or is set by script. Nothing here keeps state beyond a constant table of
 * paths.
 */
#include "platform/widgets/player_page_parts.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

// The shapes' paths, by glyph name.
const QHash<QString, QString>& glyphPaths()
{
    // Built on the first call and shared afterwards. The coordinates are in the units of the 24 by
    // 24 view box in playerGlyph(), so a new shape must be drawn to that size.
    static const QHash<QString, QString> paths {
        { QStringLiteral("play"), QStringLiteral("M8 5v14l11-7z") },
        { QStringLiteral("pause"), QStringLiteral("M6 19h4V5H6v14zm8-14v14h4V5h-4z") },
        { QStringLiteral("replay"),
            QStringLiteral("M12 5V1L7 6l5 5V7c3.31 0 6 2.69 6 6s-2.69 6-6 6-6-2.69-6-6H4c0 4.42 3.58 8 8 8s8-3.58 "
                           "8-8-3.58-8-8-8z") },
        { QStringLiteral("speaker"),
            QStringLiteral("M3 9v6h4l5 5V4L7 9H3zm13.5 3c0-1.77-1.02-3.29-2.5-4.03v8.05c1.48-.73 2.5-2.25 "
                           "2.5-4.02zM14 3.23v2.06c2.89.86 5 3.54 5 6.71s-2.11 5.85-5 6.71v2.06c4.01-.91 7-4.49 "
                           "7-8.77s-2.99-7.86-7-8.77z") },
        { QStringLiteral("muted"),
            QStringLiteral(
                "M16.5 12c0-1.77-1.02-3.29-2.5-4.03v2.21l2.45 2.45c.03-.2.05-.41.05-.63zm2.5 0c0 "
                ".94-.2 1.82-.54 2.64l1.51 1.51C20.63 14.91 21 13.5 21 12c0-4.28-2.99-7.86-7-8.77v2.06c2.89.86 "
                "5 3.54 5 6.71zM4.27 3L3 4.27 7.73 9H3v6h4l5 5v-6.73l4.25 4.25c-.67.52-1.42.93-2.25 "
                "1.18v2.06c1.38-.31 2.63-.95 3.69-1.81L19.73 21 21 19.73l-9-9L4.27 3zM12 4L9.91 6.09 12 "
                "8.18V4z") },
        { QStringLiteral("full"),
            QStringLiteral("M7 14H5v5h5v-2H7v-3zm-2-4h2V7h3V5H5v5zm12 7h-3v2h5v-5h-2v3zM14 5v2h3v3h2V5h-5z") },
        { QStringLiteral("exit"),
            QStringLiteral("M5 16h3v3h2v-5H5v2zm3-8H5v2h5V5H8v3zm6 11h2v-3h3v-2h-5v5zm2-11V5h-2v5h5V8h-3z") },
    };
    return paths;
}

}

QString playerGlyph(const QString& name)
{
    // Both values go into one arg() call, which fills the places in a single pass. A name that is
    // not in the table gives an svg element with an empty path, which draws nothing.
    return QStringLiteral(R"(<svg data-glyph="%1" viewBox="0 0 24 24" aria-hidden="true"><path d="%2"/></svg>)")
        .arg(name, glyphPaths().value(name));
}

QString playerGlyphsLiteral(const QStringList& names)
{
    QJsonObject glyphs;
    for (const QString& name : names)
        glyphs.insert(name, playerGlyph(name));
    // JSON escapes the quotes inside the markup, and its object syntax is also a valid script
    // literal. A name given twice appears once, as the second insert replaces the first.
    return QString::fromUtf8(QJsonDocument(glyphs).toJson(QJsonDocument::Compact));
}

QString appBridgeCallFunction()
{
    // The name is put before the arguments and the list is spread by apply(), so callApp('seek',
    // [5]) becomes callHandler('seek', 5). The handler's result is not passed back to the page.
    return QStringLiteral(R"JS(function callApp(name, args) {
    try {
      if (window.appBridge && window.appBridge.callHandler)
        window.appBridge.callHandler.apply(window.appBridge, [name].concat(args));
    } catch (e) {}
  })JS");
}

}
