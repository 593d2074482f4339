/*
 * Works out the style of one element from the computed style of its parent, so a caller goes down
 * the tree and passes each result on to the children. The tag's defaults are laid over the
 * inherited values, then whatever the attributes and matching rules set replaces them. Selectors
 * are matched from their last compound back to the first, up the parent links. A Styler holds no
 * state but a reference to the style sheet.
 */
#include "platform/widgets/html_styler.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace platform::html {

namespace {

using namespace css;

struct UaDefaults {
    qreal fontFactor = 1; // of the parent's size
    qreal marginEm = 0; // top and bottom, in the element's own font size
};

// For h1 in a parent of 16 the font is 2.0 * 16 = 32 and the vertical margins are 0.67 * 32 =
// 21.44. A tag not in the table gets factor 1 and no margin.
UaDefaults uaDefaults(const Node& n)
{
    static const QHash<QString, UaDefaults> table {
        { u"h1"_s, { 2.0, 0.67 } },
        { u"h2"_s, { 1.5, 0.83 } },
        { u"h3"_s, { 1.17, 1.0 } },
        { u"h4"_s, { 1.0, 1.33 } },
        { u"h5"_s, { 0.83, 1.67 } },
        { u"h6"_s, { 0.67, 2.33 } },
        { u"p"_s, { 1.0, 1.0 } },
        { u"blockquote"_s, { 1.0, 1.0 } },
        { u"dl"_s, { 1.0, 1.0 } },
        { u"pre"_s, { 1.0, 1.0 } },
        { u"figure"_s, { 1.0, 1.0 } },
        { u"hr"_s, { 1.0, 0.5 } },
        { u"small"_s, { 0.83, 0 } },
        { u"big"_s, { 1.2, 0 } },
        { u"sub"_s, { 0.83, 0 } },
        { u"sup"_s, { 0.83, 0 } },
    };
    UaDefaults d = table.value(n.tag);
    if (n.tag == u"ol" || n.tag == u"ul") {
        d.marginEm = 1.0;
        // A list or list item anywhere above counts, so a ul in a div in an li loses its margins
        // too.
        for (const Node* p = n.parent; p; p = p->parent)
            if (p->tag == u"li" || p->tag == u"ol" || p->tag == u"ul")
                d.marginEm = 0; // nested lists sit tight
    }
    return d;
}

bool matchesCompound(const Node& n, const HtmlStyleSheet::Compound& c)
{
    // The made-up root must not match, or a compound without tag and classes would accept it as an
    // ancestor.
    if (n.isText() || n.tag == u"#root")
        return false;
    if (!c.tag.isEmpty() && c.tag != n.tag)
        return false;
    if (c.classes.isEmpty())
        return true;
    const QStringList classes = n.classes();
    return std::all_of(c.classes.begin(), c.classes.end(), [&](const QString& k) { return classes.contains(k); });
}

// Fits compounds[index] to the node itself, then looks for the rest above it. The first call
// passes the last index, so a selector needs at least one compound.
bool matchesFrom(const Node& n, const HtmlStyleSheet::Selector& s, qsizetype index)
{
    if (!matchesCompound(n, s.compounds[index]))
        return false;
    if (index == 0)
        return true;
    if (s.combinators[index - 1] == u'>')
        return n.parent && matchesFrom(*n.parent, s, index - 1);
    // The nearest fitting ancestor may fail further up, so the others are tried too. For "div > ul
    // a" and a link inside div, ul, li, ul, the inner ul fails because its parent is li, and the
    // outer one succeeds.
    for (const Node* p = n.parent; p; p = p->parent)
        if (matchesFrom(*p, s, index - 1))
            return true;
    return false;
}

}

Computed Styler::compute(const Node& n, const Computed& parent) const
{
    HtmlStyle spec = presentationalHints(n);
    std::vector<const HtmlStyleSheet::Rule*> matching;
    for (const auto& rule : m_sheet.rules())
        if (matchesFrom(n, rule.selector, rule.selector.compounds.size() - 1))
            matching.push_back(&rule);
    // Ascending order, so that the most specific rule is merged last, and among equals the one
    // with the higher order.
    std::stable_sort(matching.begin(), matching.end(), [](const auto* a, const auto* b) {
        return a->selector.specificity != b->selector.specificity ? a->selector.specificity < b->selector.specificity
                                                                  : a->order < b->order;
    });
    for (const auto* rule : matching)
        spec.merge(rule->style);
    if (n.hasAttribute(u"style"))
        spec.merge(HtmlStyle::fromCss(n.attribute(u"style")));

    Computed c = parent;
    // The copy brought the inherited values along; these are not inherited and start anew, or a
    // list's padding would be repeated on its items.
    c.verticalAlign.clear();
    c.marginTop = c.marginRight = c.marginBottom = c.marginLeft = c.paddingLeft = 0;
    const UaDefaults ua = uaDefaults(n);
    c.fontSize = parent.fontSize * ua.fontFactor;
    applyUaFont(n.tag, c);

    assignIfSet(c.fontSize, spec.fontSize);
    assignIfSet(c.weight, spec.fontWeight);
    assignIfSet(c.italic, spec.italic);
    assignIfSet(c.underline, spec.underline);
    assignIfSet(c.color, spec.color);
    assignIfSet(c.lineHeight, spec.lineHeight);
    assignIfSet(c.listStyle, spec.listStyle);
    assignIfSet(c.align, spec.textAlign);
    // Taken from the final font size: a rule that sets h2 to 20 gives 0.83 * 20 = 16.6, not the
    // 0.83 * 24 = 19.92 of an unstyled h2 in a parent of 16.
    const qreal uaMargin = ua.marginEm * c.fontSize;
    c.marginTop = spec.marginTop.value_or(uaMargin);
    c.marginBottom = spec.marginBottom.value_or(uaMargin);
    const bool indented = n.tag == u"blockquote";
    c.marginLeft = spec.marginLeft.value_or(indented || n.tag == u"dd" ? 40 : 0);
    c.marginRight = spec.marginRight.value_or(indented ? 40 : 0);
    c.paddingLeft = spec.paddingLeft.value_or(n.tag == u"ol" || n.tag == u"ul" ? 40 : 0);
    return c;
}

void Styler::applyUaFont(const QString& tag, Computed& c)
{
    if (isHeading(tag) || tag == u"b" || tag == u"strong" || tag == u"th" || tag == u"dt")
        c.weight = 700;
    else if (tag == u"i" || tag == u"em" || tag == u"cite" || tag == u"var" || tag == u"dfn" || tag == u"address")
        c.italic = true;
    else if (tag == u"u" || tag == u"ins")
        c.underline = true;
    else if (tag == u"code" || tag == u"tt" || tag == u"kbd" || tag == u"samp" || tag == u"pre")
        c.monospace = true;
    else if (tag == u"sub")
        c.verticalAlign = u"sub"_s;
    else if (tag == u"sup")
        c.verticalAlign = u"super"_s;
    else if (tag == u"center")
        c.align = Qt::AlignHCenter;
    else if (tag == u"ol")
        c.listStyle = HtmlListStyle::Decimal;
    else if (tag == u"ul")
        c.listStyle = HtmlListStyle::Disc;
}

HtmlStyle Styler::presentationalHints(const Node& n)
{
    HtmlStyle s;
    if (n.hasAttribute(u"align"))
        s.textAlign = parseAlign(n.attribute(u"align"));
    if (n.hasAttribute(u"color"))
        s.color = parseColor(n.attribute(u"color"));
    if (n.hasAttribute(u"type") && (n.tag == u"ol" || n.tag == u"ul" || n.tag == u"li")) {
        const QString t = n.attribute(u"type");
        // Case matters here, as a and A are different numberings, so the value is looked up
        // exactly as written.
        static const QHash<QString, HtmlListStyle> types {
            { u"1"_s, HtmlListStyle::Decimal },
            { u"a"_s, HtmlListStyle::LowerAlpha },
            { u"A"_s, HtmlListStyle::UpperAlpha },
            { u"i"_s, HtmlListStyle::LowerRoman },
            { u"I"_s, HtmlListStyle::UpperRoman },
        };
        if (const auto it = types.constFind(t); it != types.constEnd())
            s.listStyle = *it;
        else
            s.listStyle = parseListStyle(t);
    }
    return s;
}

}
