#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace platform {

// List markers. Hierarchical numbers an item by the items of every enclosing ordered list:
// "1." at the top, "1.1" and "1.1.1" below.
enum class HtmlListStyle {
    None,
    Disc,
    Circle,
    Square,
    Decimal,
    DecimalLeadingZero,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman,
    Hierarchical,
};

// The properties a style rule may set; an unset property is inherited (font, colour, line height,
// alignment, list style) or left at the element's browser default (margins, padding: a paragraph
// has 1em above and below, a list 40px of room for its markers). So a table that gives only some
// sides of a margin and means 0 for the others must set all four. Lengths in pixels.
struct HtmlStyle {
    std::optional<qreal> fontSize;
    std::optional<int> fontWeight; // 100 to 900, 400 normal, 700 bold
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QColor> color;
    std::optional<qreal> marginTop;
    std::optional<qreal> marginRight;
    std::optional<qreal> marginBottom;
    std::optional<qreal> marginLeft;
    // On a list: the room left of the items that holds the markers (0 = as wide as the widest
    // marker). On an item: the space between its marker and its text. Elsewhere: extra indent.
    std::optional<qreal> paddingLeft;
    std::optional<qreal> lineHeight; // a multiple of the font size, as CSS's unitless line-height
    std::optional<HtmlListStyle> listStyle;
    std::optional<Qt::Alignment> textAlign;

    HtmlStyle& setMargins(qreal top, qreal right, qreal bottom, qreal left);
    // Properties set in `other` replace ours.
    void merge(const HtmlStyle& other);

    // CSS declarations ("font-size: 32px; margin-bottom: 12px; list-style-type: none"). Known:
    // font-size (px), font-weight, font-style, text-decoration, color, margin and margin-* (px),
    // padding-left (px), line-height (number or %), list-style-type (the CSS names, "hierarchical"),
    // text-align. Anything else is ignored.
    static HtmlStyle fromCss(QStringView declarations);
};

// A small style table: rules by selector. A selector is a compound ("p", ".note", "ol.steps", "*")
// or compounds joined by ">" (child) or a space (descendant): "ol > li", "ol ol li". When several
// rules match, the more specific wins (classes before tags), then the later one.
class HtmlStyleSheet {
public:
    HtmlStyleSheet& add(const QString& selector, const HtmlStyle& style);
    HtmlStyleSheet& add(const QString& selector, QStringView cssDeclarations);
    // "sel, sel { declarations } ..." in CSS syntax; comments allowed.
    static HtmlStyleSheet fromCss(QStringView css);

    struct Compound {
        QString tag; // empty = any
        QStringList classes;
    };
    struct Selector {
        QList<Compound> compounds; // left to right
        QList<QChar> combinators; // between compounds: '>' or ' '
        int specificity = 0;
    };
    struct Rule {
        Selector selector;
        HtmlStyle style;
        int order = 0;
    };
    const QList<Rule>& rules() const { return m_rules; }

private:
    QList<Rule> m_rules;
};

// The CSS value readers the style rules and the pre-pass share.
namespace css {
// Takes a property's value where a rule sets it.
template <typename T, typename U> void assignIfSet(T& target, const std::optional<U>& value)
{
    if (value)
        target = *value;
}
std::optional<qreal> parseNumber(QStringView v);
// Pixels, or a bare number read as pixels.
std::optional<qreal> parseLength(QStringView v);
std::optional<QColor> parseColor(QStringView v);
std::optional<int> parseWeight(QStringView v);
std::optional<HtmlListStyle> parseListStyle(QStringView v);
std::optional<Qt::Alignment> parseAlign(QStringView v);
}

}
