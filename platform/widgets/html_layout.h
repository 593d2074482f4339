#pragma once

#include <QString>

#include "platform/widgets/html_styler.h"

// The last step of the pre-pass: the styled tree becomes a flat sequence of blocks and marker
// tables that Qt's rich text shows as a browser would, list numbers written into the text and
// vertical margins collapsed.
namespace platform::html {

// The HTML for Qt's rich text of the tree under `root`, whose text is `defaultFontSize` pixels.
QString layOut(const Node& root, const Styler& styler, qreal defaultFontSize);

}
