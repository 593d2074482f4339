#pragma once

#include <QString>
#include <QStringList>

// What the pages of the web video players share: the glyphs of their controls and the call from
// the page's script to the app.
namespace platform {

// A player control's glyph as inline SVG markup (24 by 24), naming itself in data-glyph: "play",
// "pause", "replay", "speaker", "muted", "full" or "exit". Shapes of their own, as a font's symbols
// and emoji are not on every desktop (the speakers draw as empty boxes without an emoji font).
QString playerGlyph(const QString& name);

// The glyphs of `names` as a script object literal of their markup by name, for a page's script.
QString playerGlyphsLiteral(const QStringList& names);

// The page script's function callApp(name, args): calls the app's handler `name` over the view's
// script bridge (window.appBridge) with the values of the array `args`; does nothing where there is
// no bridge, and never throws.
QString appBridgeCallFunction();

}
