/*
 * Turns a node tree into HTML for Qt's rich text in two stages. Layout walks the tree and builds a
 * flat vector of Items; emitItems then writes them as paragraphs, rules, raw tables and marker
 * tables. A list with markers becomes an Item whose Rows hold Items of their own, so both stages
 * recurse through Row::content. Context carries down what the ancestors add: side offsets, list
 * numbers and table depth. Vertical margins are merged upwards while the Items are built, and the
 * gaps between neighbours are settled only when they are written.
 */
#include "platform/widgets/html_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform::html {

namespace {

// Qt lays out a table inside a table again for every pass over the outer one: the time doubles
// with each level. Lists and tables nest as tables at most this deep; deeper ones are written as
// plain blocks.
constexpr int kMaxTables = 8;

// ---------------------------------------------------------------------------------------------
// Markers

QString alphabetic(int n, bool upper)
{
    // Letters have no zero or negative form, so such numbers stay digits.
    if (n <= 0)
        return QString::number(n);
    QString s;
    // Base 26 without a zero digit, hence the decrement before each letter. 28 becomes 27, giving
    // "b" and leaving 1; that becomes 0, giving "a": "ab".
    while (n > 0) {
        --n;
        s.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return upper ? s.toUpper() : s;
}

QString roman(int n, bool upper)
{
    // 3999 is the largest number these symbols write in the usual form. Without the bound a huge
    // "start" would also build a string of millions of letters.
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    // Must stay in descending order with the subtractive pairs in place, since the loop takes the
    // largest value that still fits. 1994 gives m (994 left), cm (94), xc (4), iv: "mcmxciv".
    static const std::pair<int, const char16_t*> parts[]
        = { { 1000, u"m" }, { 900, u"cm" }, { 500, u"d" }, { 400, u"cd" }, { 100, u"c" }, { 90, u"xc" }, { 50, u"l" },
              { 40, u"xl" }, { 10, u"x" }, { 9, u"ix" }, { 5, u"v" }, { 4, u"iv" }, { 1, u"i" } };
    QString s;
    for (const auto& [value, text] : parts)
        while (n >= value) {
            s += QString::fromUtf16(text);
            n -= value;
        }
    return upper ? s.toUpper() : s;
}

// `path` holds the numbers of the enclosing ordered-list items, outermost first.
QString markerText(HtmlListStyle style, int n, const QList<int>& path)
{
    switch (style) {
    case HtmlListStyle::None:
        return {};
    case HtmlListStyle::Disc:
        return u"\u2022"_s;
    case HtmlListStyle::Circle:
        return u"\u25E6"_s;
    case HtmlListStyle::Square:
        return u"\u25AA"_s;
    case HtmlListStyle::Decimal:
        return QString::number(n) + u'.';
    case HtmlListStyle::DecimalLeadingZero:
        // Pads just 0 to 9: 7 gives "07.", 12 gives "12." and -3 gives "-3.".
        return (n >= 0 && n < 10 ? u"0"_s : QString()) + QString::number(n) + u'.';
    case HtmlListStyle::LowerAlpha:
    case HtmlListStyle::UpperAlpha:
        return alphabetic(n, style == HtmlListStyle::UpperAlpha) + u'.';
    case HtmlListStyle::LowerRoman:
    case HtmlListStyle::UpperRoman:
        return roman(n, style == HtmlListStyle::UpperRoman) + u'.';
    // The path must not contain the item's own number, which is appended here. Path {2} and n = 3
    // give "2.3" with no final dot; an empty path gives "3.".
    case HtmlListStyle::Hierarchical: {
        if (path.isEmpty())
            return QString::number(n) + u'.';
        QStringList parts;
        for (int p : path)
            parts << QString::number(p);
        parts << QString::number(n);
        return parts.join(u'.');
    }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Layout: the tree becomes a flat sequence of blocks and marker tables, with margins collapsed

// Sizes beyond any screen (a style's 1e300px, a font grown by hundreds of nested <big>) are
// written at this bound: Qt keeps lengths in int.
qreal clampPixels(qreal v)
{
    constexpr qreal limit = 10000;
    // NaN needs its own case: comparisons with it are false, so std::clamp would return it
    // unchanged, and it has no int value to round to. Infinities end at the bound.
    return std::isnan(v) ? 0 : std::clamp(v, -limit, limit);
}

QString px(qreal v)
{
    // Keeps two decimals: 12.3456 becomes 1235, then "12.35px". Clamping first keeps the product
    // within a million, so it fits an int, and the result within the six digits QString::number
    // writes without an exponent.
    return QString::number(qRound(clampPixels(v) * 100) / 100.0) + u"px"_s;
}

QString escapeAttribute(QString v)
{
    // Attribute values are written between double quotes, so a quote inside one would end it
    // early. The order of the replacements is free, as no inserted entity contains a character
    // replaced after it.
    v.replace(u'"', u"&quot;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return v;
}

QString escapeText(QString v)
{
    v.replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return v;
}

// With no parent this writes the full style, for a paragraph that starts afresh. With a parent it
// writes what differs from it, so an inline element that changes nothing yields an empty string
// and needs no span.
QString charCss(const Computed& c, const Computed* parent)
{
    QString css;
    // Compares the rounded sizes because whole pixels are what gets written: 16.2 inside 16.4 is
    // 16 in both and adds nothing.
    if (!parent || qRound(clampPixels(parent->fontSize)) != qRound(clampPixels(c.fontSize)))
        css += u"font-size:" + QString::number(qRound(clampPixels(c.fontSize))) + u"px;";
    if (!parent || parent->weight != c.weight)
        css += u"font-weight:" + QString::number(c.weight) + u';';
    if (!parent || parent->italic != c.italic)
        css += c.italic ? u"font-style:italic;"_s : u"font-style:normal;"_s;
    if (!parent || parent->underline != c.underline)
        css += c.underline ? u"text-decoration:underline;"_s : u"text-decoration:none;"_s;
    if ((!parent && c.monospace) || (parent && parent->monospace != c.monospace))
        css += c.monospace ? u"font-family:monospace;"_s : QString();
    // An invalid colour means none was set. It must be skipped, because name() would turn it into
    // black.
    if (c.color.isValid() && (!parent || parent->color != c.color))
        css += u"color:" + c.color.name() + u';';
    if (!c.verticalAlign.isEmpty())
        css += u"vertical-align:" + c.verticalAlign + u';';
    return css;
}

QString lineHeightCss(const Computed& c)
{
    // The multiple is turned into pixels here: 1.5 at a 16px font gives 24px. Zero or less stands
    // for no line height and writes nothing.
    return c.lineHeight > 0 ? u"line-height:" + px(c.lineHeight * c.fontSize) + u';' : QString();
}

// Left alignment gets no attribute, as it falls through to the empty string.
QString alignAttribute(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return u" align=\"center\""_s;
    if (a & Qt::AlignRight)
        return u" align=\"right\""_s;
    if (a & Qt::AlignJustify)
        return u" align=\"justify\""_s;
    return {};
}

// Row and Item contain vectors of each other. std::vector accepts an incomplete element type as
// long as the type is complete before the vector's members are used.
struct Item;
// One list item, written as a table row with a marker cell and a content cell. Its top and bottom
// also take over the outer margins of its content and end up as cell padding, not as paragraph
// margins.
struct Row {
    QString marker;
    Computed markerStyle;
    qreal top = 0, bottom = 0;
    qreal paddingLeft = 0;
    std::vector<Item> content;
};

// The kind decides which fields count: style and html for a Block, html for Raw, rows and
// markerWidth for a List. top and bottom matter for every kind, since they also set the gap to the
// next Item.
struct Item {
    enum class Kind { Block, List, Rule, Raw } kind = Kind::Block;
    qreal top = 0, bottom = 0; // margins, collapsed with those of the elements the item came from
    qreal left = 0, right = 0; // offsets inside the enclosing cell or the page
    Computed style;
    QString html; // Block: inline HTML; Raw: the element as is
    qreal markerWidth = 0; // List: 0 = as wide as the widest marker
    std::vector<Row> rows;
};

// Copied before it is changed for a child, so what one element adds never reaches its siblings.
// Offsets add up through nested blocks but start again at 0 inside a list's cell.
struct Context {
    qreal left = 0, right = 0;
    QList<int> path; // numbers of the enclosing ordered-list items
    int tables = 0; // tables of the output around this content
};

// Keeps a reference to the Styler, which must outlive the object. The methods have no other state:
// results are appended to the `out` vector passed along, in document order.
class Layout {
public:
    explicit Layout(const Styler& styler)
        : m_styler(styler)
    { }

    // `cs` is the computed style of `el` itself, from which the children's styles are derived. The
    // margins of `el` are not applied here; the caller has put the side ones into `ctx`, and
    // collapseInto merges the vertical ones.
    void container(const Node& el, const Computed& cs, const Context& ctx, std::vector<Item>& out) const
    {
        // Neighbouring inline children are collected so that text, a bold word and more text form
        // one paragraph instead of three.
        std::vector<const Node*> run;
        auto flush = [&] {
            if (!run.empty())
                addBlock(run, cs, ctx, out);
            run.clear();
        };
        for (const auto& childPtr : el.children) {
            const Node& child = *childPtr;
            // An inline element with a block somewhere inside, such as a span around a paragraph,
            // is handled as a block, because a run ends up in a single paragraph that cannot hold
            // another block.
            if (child.isText() || (!isBlock(child) && !containsBlock(child))) {
                run.push_back(&child);
                continue;
            }
            // Inline content before this block must be written first, or it would land after it.
            flush();
            const Computed ccs = m_styler.compute(child, cs);
            if (child.tag == u"ol" || child.tag == u"ul") {
                list(child, ccs, ctx, out);
            } else if (child.tag == u"hr") {
                Item rule;
                rule.kind = Item::Kind::Rule;
                rule.top = ccs.marginTop;
                rule.bottom = ccs.marginBottom;
                rule.left = ctx.left + ccs.marginLeft;
                rule.right = ctx.right + ccs.marginRight;
                out.push_back(rule);
            } else if (child.tag == u"table") {
                Item raw;
                raw.kind = Item::Kind::Raw;
                // The table keeps its own markup; its cells are not laid out by this class. The
                // depth is passed on so that tables inside it count towards the limit.
                raw.html = serializeRaw(child, ctx.tables);
                raw.top = ccs.marginTop;
                raw.bottom = ccs.marginBottom;
                out.push_back(raw);
            } else {
                // The output is flat, so the nesting survives only as a sum: a margin of 10 and a
                // padding of 5 inside an offset of 20 give 35.
                Context inner = ctx;
                inner.left += ccs.marginLeft + ccs.paddingLeft;
                inner.right += ccs.marginRight;
                collapseInto(child, ccs, inner, ccs.marginTop, ccs.marginBottom, out);
            }
        }
        // Inline content after the last block has no following block to trigger the flush.
        flush();
    }

private:
    // Lays out `el` as a container whose own top and bottom margins merge with its first and last items.
    void collapseInto(
        const Node& el, const Computed& cs, const Context& ctx, qreal top, qreal bottom, std::vector<Item>& out) const
    {
        // A separate vector makes front and back the items of this element, not ones already in
        // `out`. A div with a top margin of 20 around a paragraph with 16 gives 20, not 36. An
        // element without output drops its margins too.
        std::vector<Item> inner;
        container(el, cs, ctx, inner);
        if (inner.empty())
            return;
        inner.front().top = std::max(inner.front().top, top);
        inner.back().bottom = std::max(inner.back().bottom, bottom);
        std::move(inner.begin(), inner.end(), std::back_inserter(out));
    }

    void addBlock(
        const std::vector<const Node*>& run, const Computed& cs, const Context& ctx, std::vector<Item>& out) const
    {
        QString html;
        bool visible = false;
        for (const Node* n : run) {
            html += inlineHtml(*n, cs);
            visible = visible || hasContent(*n);
        }
        // The whitespace between two block tags also arrives as a run and must not become an empty
        // paragraph.
        if (!visible)
            return;
        // The vertical margins stay 0 here. They belong to the enclosing element, whose
        // collapseInto call raises those of its first and last items.
        Item b;
        b.style = cs;
        b.html = html;
        b.left = ctx.left;
        b.right = ctx.right;
        out.push_back(std::move(b));
    }

    static bool hasContent(const Node& n)
    {
        if (n.isText())
            return !n.text.trimmed().isEmpty();
        // An image or a line break shows without any text, so a paragraph holding just a break
        // still gives a blank line.
        if (n.tag == u"img" || n.tag == u"br")
            return true;
        return std::any_of(n.children.begin(), n.children.end(), [](const auto& c) { return hasContent(*c); });
    }

    // Works in two passes: the first settles every entry's style and number, the second lays them
    // out. The choice between plain blocks and a table depends on the markers of all entries, so
    // it cannot be made along the way.
    void list(const Node& el, const Computed& ls, const Context& ctx, std::vector<Item>& out) const
    {
        const bool ordered = el.tag == u"ol";
        int counter = 1;
        if (ordered && el.hasAttribute(u"start"))
            counter = el.attribute(u"start").trimmed().toInt();

        struct Entry {
            const Node* node;
            Computed style;
            int number;
        };
        std::vector<Entry> entries;
        for (const auto& c : el.children) {
            // Line breaks and indentation between the items would otherwise become empty rows.
            if (c->isText() && c->text.trimmed().isEmpty())
                continue;
            if (c->isText()) {
                entries.push_back({ c.get(), ls, 0 }); // stray text: an item without a marker
                entries.back().style.listStyle = HtmlListStyle::None;
                continue;
            }
            Computed is = m_styler.compute(*c, ls);
            if (c->tag != u"li")
                is.listStyle = HtmlListStyle::None;
            else if (ordered && c->hasAttribute(u"value"))
                counter = c->attribute(u"value").trimmed().toInt();
            // The number is taken before the counter moves on: in an ordered list value="7" makes
            // this item 7 and the next 8. A child that is not an li gets 0 and uses up no number.
            entries.push_back({ c.get(), is, c->tag == u"li" ? counter : 0 });
            // Going past the largest int would be undefined behaviour; at the limit the following
            // items repeat the same number.
            if (c->tag == u"li" && counter < std::numeric_limits<int>::max()) // "start" may be the largest int
                ++counter;
        }
        if (entries.empty())
            return;

        // One marker is enough for a table. Entries without one then get an empty marker cell, so
        // their text lines up with the rest.
        const bool anyMarker = std::any_of(
            entries.begin(), entries.end(), [](const Entry& e) { return e.style.listStyle != HtmlListStyle::None; });
        if (!anyMarker || ctx.tables >= kMaxTables) {
            // No markers: plain indented blocks, as a browser shows them. Too deep for another
            // table: the same, with each marker at the start of its item's first line.
            std::vector<Item> items;
            for (const Entry& e : entries) {
                Context inner = ctx;
                inner.left += ls.marginLeft + ls.paddingLeft + e.style.marginLeft + e.style.paddingLeft;
                inner.right += ls.marginRight + e.style.marginRight;
                if (ordered && e.number)
                    inner.path << e.number;
                // An index, because appending may reallocate the vector. If the entry yields no
                // Items, it equals the new size and the marker is dropped.
                const std::size_t first = items.size();
                layoutEntry(*e.node, e.style, inner, items);
                // Uses ctx.path, since inner.path already ends with this item's number: item 2 of
                // a top-level hierarchical list would read "2.2" instead of "2.".
                const QString marker = markerText(e.style.listStyle, e.number, ctx.path);
                if (!marker.isEmpty() && first < items.size() && items[first].kind == Item::Kind::Block)
                    items[first].html.prepend(escapeText(marker) + u"&nbsp;");
            }
            if (items.empty())
                return;
            items.front().top = std::max(items.front().top, ls.marginTop);
            items.back().bottom = std::max(items.back().bottom, ls.marginBottom);
            std::move(items.begin(), items.end(), std::back_inserter(out));
            return;
        }

        Item table;
        table.kind = Item::Kind::List;
        table.left = ctx.left + ls.marginLeft;
        table.right = ctx.right + ls.marginRight;
        table.markerWidth = ls.paddingLeft;
        for (const Entry& e : entries) {
            Row row;
            // Starts with zero offsets because the content is placed relative to its cell; the
            // list's own offsets are on the table.
            Context inner;
            inner.path = ctx.path;
            inner.tables = ctx.tables + 1;
            if (ordered && e.number)
                inner.path << e.number;
            layoutEntry(*e.node, e.style, inner, row.content);
            row.marker = markerText(e.style.listStyle, e.number, ctx.path);
            row.markerStyle = e.style;
            row.top = e.style.marginTop;
            row.bottom = e.style.marginBottom;
            row.paddingLeft = e.style.paddingLeft;
            if (!row.content.empty()) {
                // The marker takes the font of the first line so that both sit on one baseline.
                if (row.content.front().kind == Item::Kind::Block)
                    row.markerStyle = row.content.front().style;
                // Moves the outer margins of the content into the row, leaving 0 behind so that
                // they count once. An item with a margin of 4 around a paragraph with 16 gives a
                // row with 16. A nested list hands its margin up in the same way.
                row.top = std::max(row.top, std::exchange(row.content.front().top, 0));
                row.bottom = std::max(row.bottom, std::exchange(row.content.back().bottom, 0));
            }
            table.rows.push_back(std::move(row));
        }
        // The same step one level up, from the first and last rows to the table. front() and
        // back() exist because `entries` is not empty and each entry has pushed a row.
        table.top = std::max(ls.marginTop, std::exchange(table.rows.front().top, 0));
        table.bottom = std::max(ls.marginBottom, std::exchange(table.rows.back().bottom, 0));
        out.push_back(std::move(table));
    }

    void layoutEntry(const Node& n, const Computed& style, const Context& ctx, std::vector<Item>& out) const
    {
        // A text node has no children, so container would produce nothing for it.
        if (n.isText()) {
            addBlock({ &n }, style, ctx, out);
            return;
        }
        // Passes 0 for the margins because the table branch of list puts the item's own into its
        // Row.
        collapseInto(n, style, ctx, 0, 0, out);
    }

    QString inlineHtml(const Node& n, const Computed& parent) const
    {
        if (n.isText())
            return escapeText(n.text);
        if (n.tag == u"br")
            return u"<br />"_s;
        // Just the listed attributes are carried over; others, such as style or class, are left
        // out.
        if (n.tag == u"img") {
            QString img = u"<img"_s;
            for (const auto name : { u"src", u"width", u"height", u"alt", u"title" })
                if (n.hasAttribute(name))
                    img += u' ' + QString::fromUtf16(name) + u"=\"" + escapeAttribute(n.attribute(name)) + u'"';
            return img + u" />";
        }
        // Tags other than links become their effect: a b element turns into a span with a font
        // weight, or into its bare content if the style equals the parent's. The children are
        // computed from this element's style, so the differences build on each other.
        const Computed c = m_styler.compute(n, parent);
        QString inner;
        for (const auto& child : n.children)
            inner += inlineHtml(*child, c);
        const QString css = charCss(c, &parent);
        if (n.tag == u"a") {
            QString a = u"<a"_s;
            for (const auto name : { u"href", u"name", u"title" })
                if (n.hasAttribute(name))
                    a += u' ' + QString::fromUtf16(name) + u"=\"" + escapeAttribute(n.attribute(name)) + u'"';
            if (!css.isEmpty())
                a += u" style=\"" + css + u'"';
            return a + u'>' + inner + u"</a>";
        }
        return css.isEmpty() ? inner : u"<span style=\"" + css + u"\">" + inner + u"</span>";
    }

    // `tables` counts the tables around `n`; past the limit, a table's rows become lines of text.
    static QString serializeRaw(const Node& n, int tables)
    {
        if (n.isText())
            return escapeText(n.text);
        static const QStringList tableParts { u"table"_s, u"caption"_s, u"colgroup"_s, u"col"_s, u"thead"_s, u"tbody"_s,
            u"tfoot"_s, u"tr"_s, u"td"_s, u"th"_s };
        // Counts this table before the test: with 7 around it, it is the eighth and is still
        // written; with 8 it is flattened.
        if (n.tag == u"table")
            ++tables;
        if (tables > kMaxTables && tableParts.contains(n.tag)) {
            QString content;
            for (const auto& c : n.children)
                content += serializeRaw(*c, tables);
            // Cells end in a space and rows in a line break, so cells a and b become "a b " and a
            // break. Other elements inside keep their tags.
            return content + (n.tag == u"tr" ? u"<br />"_s : n.tag == u"td" || n.tag == u"th" ? u" "_s : QString());
        }
        QString s = u'<' + n.tag;
        for (const auto& [k, v] : n.attributes) {
            // A name with quotes or angle brackets in it would end the tag early.
            const bool plain = std::all_of(k.begin(), k.end(),
                [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.'; });
            if (plain)
                s += u' ' + k + u"=\"" + escapeAttribute(v) + u'"';
        }
        // Void elements have neither content nor an end tag.
        if (voidTags().contains(n.tag))
            return s + u" />";
        s += u'>';
        for (const auto& c : n.children)
            s += serializeRaw(*c, tables);
        return s + u"</" + n.tag + u'>';
    }

    const Styler& m_styler;
};

// Qt adds up the bottom margin of a block and the top margin of the next; CSS takes the larger.
// So each item gets the collapsed gap as its top margin and none below, except the page's last item.
QString emitItems(const std::vector<Item>& items, bool page)
{
    QString html;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        // With 16 below one item and 24 above the next, the next gets 24 and not 40. In a cell the
        // first item gets 0, as its margin has already moved to the row or the table.
        const qreal top = i == 0 ? (page ? it.top : 0) : std::max(items[i - 1].bottom, it.top);
        const qreal bottom = (page && i + 1 == items.size()) ? it.bottom : 0;
        const QString margins = u"margin-top:" + px(top) + u";margin-bottom:" + px(bottom) + u";margin-left:"
            + px(it.left) + u";margin-right:" + px(it.right) + u';';
        switch (it.kind) {
        case Item::Kind::Block:
            html += u"<p" + alignAttribute(it.style.align) + u" style=\"" + margins + u"text-indent:0px;"
                + charCss(it.style, nullptr) + lineHeightCss(it.style) + u"\">" + it.html + u"</p>\n";
            break;
        case Item::Kind::Rule:
            html += u"<hr style=\"" + margins + u"\" />\n";
            break;
        case Item::Kind::Raw:
            // Written without the margins computed above, but its bottom still counts in the gap
            // before the next item.
            html += it.html + u'\n';
            break;
        case Item::Kind::List: {
            html += u"<table cellspacing=\"0\" cellpadding=\"0\" style=\"" + margins + u"\">\n";
            for (std::size_t r = 0; r < it.rows.size(); ++r) {
                const Row& row = it.rows[r];
                // Collapses the gap between rows as between items. Both cells get it as padding,
                // which keeps the marker level with the first line of its text. The first row
                // needs none, its margin being on the table.
                const qreal gap = r == 0 ? 0 : std::max(it.rows[r - 1].bottom, row.top);
                // Without a width the column is sized by its content, the unbroken markers, while
                // the other cell asks for all the remaining room.
                const QString width = it.markerWidth > 0
                    ? u" width=\"" + QString::number(qRound(clampPixels(it.markerWidth))) + u'"'
                    : QString();
                html += u"<tr><td valign=\"top\"" + width + u" style=\"padding-top:" + px(gap)
                    + u";\"><p align=\"right\" style=\"margin:0px;white-space:nowrap;"
                    + charCss(row.markerStyle, nullptr) + lineHeightCss(row.markerStyle) + u"\">"
                    + escapeText(row.marker) + (row.marker.isEmpty() ? QString() : u"&nbsp;"_s) + u"</p></td>";
                // Recurses with `page` false, so the content adds no outer margins to the row's
                // padding.
                html += u"<td valign=\"top\" width=\"100%\" style=\"padding-top:" + px(gap) + u";padding-left:"
                    + px(row.paddingLeft) + u";\">\n" + emitItems(row.content, false) + u"</td></tr>\n";
            }
            html += u"</table>\n";
            break;
        }
        }
    }
    return html;
}

}

// `root` serves just as a holder: its children are laid out, but its own tag and attributes are
// not read. The default size must be in the base style before the walk, as the children's styles
// are computed from it. An empty tree gives an empty body.
QString layOut(const Node& root, const Styler& styler, qreal defaultFontSize)
{
    Computed base;
    base.fontSize = defaultFontSize;
    std::vector<Item> items;
    Layout(styler).container(root, base, Context {}, items);
    return u"<html><body>\n" + emitItems(items, true) + u"</body></html>";
}

}
