#pragma once

#include <QColor>
#include <QString>

#include "platform/widgets/html_css.h"
#include "platform/widgets/html_tree.h"

// The computed style of each element of the pre-pass's tree: the browser's defaults, the old
// presentational attributes, the style table's rules by specificity, then the style attribute.
namespace platform::html {

struct Computed {
    // inherited
    qreal fontSize = 16;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool monospace = false;
    QColor color;
    qreal lineHeight = 0; // multiple of the font size; 0 = the font's own
    Qt::Alignment align;
    HtmlListStyle listStyle = HtmlListStyle::Disc;
    // not inherited
    QString verticalAlign;
    qreal marginTop = 0, marginRight = 0, marginBottom = 0, marginLeft = 0, paddingLeft = 0;
};

class Styler {
public:
    explicit Styler(const HtmlStyleSheet& sheet)
        : m_sheet(sheet)
    { }

    // The style of `n` inside an element styled `parent`.
    Computed compute(const Node& n, const Computed& parent) const;

private:
    static void applyUaFont(const QString& tag, Computed& c);
    // What the old attributes say; any style rule overrides them.
    static HtmlStyle presentationalHints(const Node& n);

    const HtmlStyleSheet& m_sheet;
};

}
