#include "platform/widgets/html_prepass.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

template <typename T, typename U> void assignIfSet(T& target, const std::optional<U>& value)
{
    if (value)
        target = *value;
}

// ---------------------------------------------------------------------------------------------
// CSS values

// "inf" and "nan" read as numbers too, but mean nothing as a size.
std::optional<qreal> parseNumber(QStringView v)
{
    bool ok = false;
    const qreal n = v.toDouble(&ok);
    return ok && std::isfinite(n) ? std::optional<qreal>(n) : std::nullopt;
}

// Pixels, or a bare number read as pixels.
std::optional<qreal> parseLength(QStringView v)
{
    v = v.trimmed();
    if (v.endsWith(u"px", Qt::CaseInsensitive))
        v.chop(2);
    return parseNumber(v.trimmed());
}

std::optional<QColor> parseColor(QStringView v)
{
    v = v.trimmed();
    if (v.startsWith(u"rgb", Qt::CaseInsensitive)) {
        const qsizetype open = v.indexOf(u'(');
        const qsizetype close = v.lastIndexOf(u')');
        if (open < 0 || close < open)
            return std::nullopt;
        const auto parts = v.mid(open + 1, close - open - 1).split(u',');
        if (parts.size() < 3)
            return std::nullopt;
        QColor c(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
        if (parts.size() > 3)
            c.setAlphaF(float(parseNumber(parts[3].trimmed()).value_or(1.0)));
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    const QColor c = QColor::fromString(v);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

std::optional<int> parseWeight(QStringView v)
{
    if (v.compare(u"normal", Qt::CaseInsensitive) == 0)
        return 400;
    if (v.compare(u"bold", Qt::CaseInsensitive) == 0 || v.compare(u"bolder", Qt::CaseInsensitive) == 0)
        return 700;
    if (v.compare(u"lighter", Qt::CaseInsensitive) == 0)
        return 300;
    if (const auto n = parseNumber(v); n && *n >= 1 && *n <= 1000)
        return int(*n);
    return std::nullopt;
}

std::optional<HtmlListStyle> parseListStyle(QStringView v)
{
    static const QHash<QString, HtmlListStyle> names {
        { u"none"_s, HtmlListStyle::None },
        { u"disc"_s, HtmlListStyle::Disc },
        { u"circle"_s, HtmlListStyle::Circle },
        { u"square"_s, HtmlListStyle::Square },
        { u"decimal"_s, HtmlListStyle::Decimal },
        { u"decimal-leading-zero"_s, HtmlListStyle::DecimalLeadingZero },
        { u"lower-alpha"_s, HtmlListStyle::LowerAlpha },
        { u"lower-latin"_s, HtmlListStyle::LowerAlpha },
        { u"upper-alpha"_s, HtmlListStyle::UpperAlpha },
        { u"upper-latin"_s, HtmlListStyle::UpperAlpha },
        { u"lower-roman"_s, HtmlListStyle::LowerRoman },
        { u"upper-roman"_s, HtmlListStyle::UpperRoman },
        { u"hierarchical"_s, HtmlListStyle::Hierarchical },
    };
    // "list-style" may carry a position too ("decimal inside"): take the first known word.
    for (const auto word : v.split(u' ', Qt::SkipEmptyParts))
        if (const auto it = names.constFind(word.toString().toLower()); it != names.constEnd())
            return *it;
    return std::nullopt;
}

std::optional<Qt::Alignment> parseAlign(QStringView v)
{
    v = v.trimmed();
    if (v.compare(u"left", Qt::CaseInsensitive) == 0 || v.compare(u"start", Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignLeft);
    if (v.compare(u"right", Qt::CaseInsensitive) == 0 || v.compare(u"end", Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignRight);
    if (v.compare(u"center", Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignHCenter);
    if (v.compare(u"justify", Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignJustify);
    return std::nullopt;
}

QString stripComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        if (css.mid(i, 2) == u"/*") {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            i = end < 0 ? css.size() : end + 2;
            continue;
        }
        out += css[i++];
    }
    return out;
}

// Calls fn(before, after) for each piece of `text` between separators that holds the divider.
template <typename Fn> void forEachPair(QStringView text, QChar separator, QChar divider, Fn fn)
{
    for (const auto piece : text.split(separator, Qt::SkipEmptyParts)) {
        const qsizetype at = piece.indexOf(divider);
        if (at >= 0)
            fn(piece.left(at), piece.mid(at + 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Selectors

std::optional<HtmlStyleSheet::Compound> parseCompound(QStringView text)
{
    HtmlStyleSheet::Compound c;
    const auto pieces = text.split(u'.');
    const QString tag = pieces.front().toString().toLower();
    if (tag != u"*")
        c.tag = tag;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            return std::nullopt;
        c.classes << pieces[i].toString();
    }
    if (c.tag.isEmpty() && c.classes.isEmpty() && tag != u"*")
        return std::nullopt;
    return c;
}

std::optional<HtmlStyleSheet::Selector> parseSelector(QStringView text)
{
    HtmlStyleSheet::Selector s;
    QString current;
    QChar pending; // combinator waiting for the next compound
    auto finish = [&]() -> bool {
        if (current.isEmpty())
            return true;
        const auto c = parseCompound(current);
        if (!c)
            return false;
        if (!s.compounds.isEmpty())
            s.combinators << (pending.isNull() ? u' ' : pending);
        else if (!pending.isNull() && pending != u' ')
            return false; // "> li"
        s.compounds << *c;
        current.clear();
        pending = QChar();
        return true;
    };
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            if (!finish())
                return std::nullopt;
            if (pending.isNull() && !s.compounds.isEmpty())
                pending = u' ';
        } else if (ch == u'>') {
            if (!finish())
                return std::nullopt;
            pending = u'>';
        } else if (ch.isLetterOrNumber() || ch == u'-' || ch == u'_' || ch == u'.' || ch == u'*') {
            current += ch;
        } else {
            return std::nullopt; // attribute selectors, pseudo-classes: not part of this table
        }
    }
    if (!finish() || s.compounds.isEmpty() || (!pending.isNull() && pending != u' '))
        return std::nullopt;
    for (const auto& c : s.compounds)
        s.specificity += int(c.classes.size()) * 10 + (c.tag.isEmpty() ? 0 : 1);
    return s;
}

// ---------------------------------------------------------------------------------------------
// The document tree

struct Node {
    QString tag; // lower case; empty for text
    QList<QPair<QString, QString>> attributes; // names lower case, values as written
    QString text; // text nodes: the raw HTML text
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    bool isText() const { return tag.isEmpty(); }
    QString attribute(QStringView name) const
    {
        for (const auto& [k, v] : attributes)
            if (k == name)
                return v;
        return {};
    }
    bool hasAttribute(QStringView name) const
    {
        return std::any_of(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == name; });
    }
    QStringList classes() const { return attribute(u"class").split(u' ', Qt::SkipEmptyParts); }
    Node* append(std::unique_ptr<Node> child)
    {
        child->parent = this;
        children.push_back(std::move(child));
        return children.back().get();
    }
};

const QSet<QString>& voidTags()
{
    static const QSet<QString> s { u"area"_s, u"base"_s, u"br"_s, u"col"_s, u"embed"_s, u"hr"_s, u"img"_s, u"input"_s,
        u"link"_s, u"meta"_s, u"source"_s, u"track"_s, u"wbr"_s };
    return s;
}

// Never shown: metadata, code and the content of raw-text elements.
const QSet<QString>& hiddenTags()
{
    static const QSet<QString> s { u"head"_s, u"style"_s, u"script"_s, u"title"_s, u"template"_s, u"meta"_s, u"link"_s,
        u"base"_s, u"noscript"_s, u"textarea"_s };
    return s;
}

const QSet<QString>& blockTags()
{
    static const QSet<QString> s { u"address"_s, u"article"_s, u"aside"_s, u"blockquote"_s, u"center"_s, u"dd"_s,
        u"details"_s, u"div"_s, u"dl"_s, u"dt"_s, u"fieldset"_s, u"figcaption"_s, u"figure"_s, u"footer"_s, u"form"_s,
        u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"header"_s, u"hr"_s, u"li"_s, u"main"_s, u"nav"_s,
        u"ol"_s, u"p"_s, u"pre"_s, u"section"_s, u"summary"_s, u"table"_s, u"ul"_s, u"html"_s, u"body"_s };
    return s;
}

const QStringList& inlineTags()
{
    static const QStringList s { u"a"_s, u"abbr"_s, u"b"_s, u"big"_s, u"br"_s, u"cite"_s, u"code"_s, u"del"_s, u"dfn"_s,
        u"em"_s, u"font"_s, u"i"_s, u"img"_s, u"ins"_s, u"kbd"_s, u"mark"_s, u"q"_s, u"s"_s, u"samp"_s, u"small"_s,
        u"span"_s, u"strike"_s, u"strong"_s, u"sub"_s, u"sup"_s, u"tt"_s, u"u"_s, u"var"_s, u"caption"_s, u"tbody"_s,
        u"td"_s, u"tfoot"_s, u"th"_s, u"thead"_s, u"tr"_s };
    return s;
}

bool isBlock(const Node& n)
{
    return !n.isText() && blockTags().contains(n.tag);
}

bool isHeading(QStringView tag)
{
    return tag.size() == 2 && tag[0] == u'h' && tag[1] >= u'1' && tag[1] <= u'6';
}

// Elements nest at most this deep; deeper start tags become siblings at the deepest level, as in
// a browser's parser. Every later pass recurses over the tree, so a text of thousands of nested
// elements would otherwise exhaust the stack.
constexpr std::size_t kMaxDepth = 256;
// Qt lays out a table inside a table again for every pass over the outer one: the time doubles
// with each level. Lists and tables nest as tables at most this deep; deeper ones are written as
// plain blocks.
constexpr int kMaxTables = 8;

class Parser {
public:
    explicit Parser(QStringView html)
        : m_html(html)
    { }

    std::unique_ptr<Node> parse()
    {
        auto root = std::make_unique<Node>();
        root->tag = u"#root"_s;
        m_stack = { root.get() };
        const qsizetype n = m_html.size();
        qsizetype i = 0;
        while (i < n) {
            if (m_html[i] == u'<' && i + 1 < n) {
                const QChar next = m_html[i + 1];
                if (m_html.mid(i, 4) == u"<!--") {
                    const qsizetype end = m_html.indexOf(u"-->", i + 4);
                    i = end < 0 ? n : end + 3;
                    continue;
                }
                if (next == u'!' || next == u'?') {
                    const qsizetype end = m_html.indexOf(u'>', i);
                    i = end < 0 ? n : end + 1;
                    continue;
                }
                if (next == u'/' && i + 2 < n && m_html[i + 2].isLetter()) {
                    i = endTag(i + 2);
                    continue;
                }
                if (next.isLetter()) {
                    i = startTag(i + 1);
                    continue;
                }
            }
            qsizetype end = m_html.indexOf(u'<', i + 1);
            if (end < 0)
                end = n;
            addText(m_html.mid(i, end - i));
            i = end;
        }
        return root;
    }

private:
    Node* top() const { return m_stack.back(); }

    void addText(QStringView text)
    {
        Node* parent = top();
        if (!parent->children.empty() && parent->children.back()->isText()) {
            parent->children.back()->text += text;
            return;
        }
        auto node = std::make_unique<Node>();
        node->text = text.toString();
        parent->append(std::move(node));
    }

    QString readName(qsizetype& i) const
    {
        const qsizetype start = i;
        while (i < m_html.size()
            && (m_html[i].isLetterOrNumber() || m_html[i] == u'-' || m_html[i] == u'_' || m_html[i] == u':'))
            ++i;
        return m_html.mid(start, i - start).toString().toLower();
    }

    void skipSpace(qsizetype& i) const
    {
        while (i < m_html.size() && m_html[i].isSpace())
            ++i;
    }

    qsizetype startTag(qsizetype i)
    {
        auto node = std::make_unique<Node>();
        node->tag = readName(i);
        bool selfClosing = false;
        const qsizetype n = m_html.size();
        while (i < n) {
            skipSpace(i);
            if (i >= n)
                break;
            if (m_html[i] == u'>') {
                ++i;
                break;
            }
            if (m_html[i] == u'/') {
                selfClosing = true;
                ++i;
                continue;
            }
            const qsizetype nameStart = i;
            while (i < n && !m_html[i].isSpace() && m_html[i] != u'=' && m_html[i] != u'>' && m_html[i] != u'/')
                ++i;
            const QString name = m_html.mid(nameStart, i - nameStart).toString().toLower();
            if (i == nameStart) {
                ++i; // a stray character
                continue;
            }
            skipSpace(i);
            QString value;
            if (i < n && m_html[i] == u'=') {
                ++i;
                skipSpace(i);
                if (i < n && (m_html[i] == u'"' || m_html[i] == u'\'')) {
                    const QChar quote = m_html[i];
                    const qsizetype end = m_html.indexOf(quote, i + 1);
                    const qsizetype stop = end < 0 ? n : end;
                    value = m_html.mid(i + 1, stop - i - 1).toString();
                    i = end < 0 ? n : end + 1;
                } else {
                    const qsizetype start = i;
                    while (i < n && !m_html[i].isSpace() && m_html[i] != u'>')
                        ++i;
                    value = m_html.mid(start, i - start).toString();
                }
            }
            selfClosing = false;
            node->attributes.append({ name, value });
        }

        const QString tag = node->tag;
        if (tag == u"script" || tag == u"style" || tag == u"title" || tag == u"textarea") {
            // Raw text: everything up to the matching end tag belongs to the element (and is never shown).
            const qsizetype end = m_html.indexOf(QString(u"</" + tag), i, Qt::CaseInsensitive);
            if (end < 0)
                return n;
            const qsizetype close = m_html.indexOf(u'>', end);
            return close < 0 ? n : close + 1;
        }
        closeImplied(tag);
        Node* added = top()->append(std::move(node));
        if (!voidTags().contains(tag) && !selfClosing && m_stack.size() < kMaxDepth)
            m_stack.push_back(added);
        return i;
    }

    qsizetype endTag(qsizetype i)
    {
        const QString tag = readName(i);
        const qsizetype close = m_html.indexOf(u'>', i);
        for (qsizetype k = m_stack.size() - 1; k > 0; --k) {
            if (m_stack[k]->tag == tag) {
                m_stack.resize(k);
                break;
            }
        }
        return close < 0 ? m_html.size() : close + 1;
    }

    // Closes the open element `tag` when it is open below no boundary element.
    void closeOpen(const QStringList& tags, const QStringList& boundaries)
    {
        for (qsizetype k = m_stack.size() - 1; k > 0; --k) {
            if (tags.contains(m_stack[k]->tag)) {
                m_stack.resize(k);
                return;
            }
            if (boundaries.contains(m_stack[k]->tag))
                return;
        }
    }

    // The end tags HTML lets authors leave out.
    void closeImplied(const QString& tag)
    {
        static const QStringList scope { u"table"_s, u"td"_s, u"th"_s, u"button"_s };
        if (blockTags().contains(tag) && tag != u"html" && tag != u"body")
            closeOpen({ u"p"_s }, scope + QStringList { u"li"_s, u"dd"_s, u"dt"_s, u"div"_s, u"blockquote"_s });
        if (tag == u"li")
            closeOpen({ u"li"_s }, { u"ol"_s, u"ul"_s, u"table"_s });
        else if (tag == u"dt" || tag == u"dd")
            closeOpen({ u"dt"_s, u"dd"_s }, { u"dl"_s, u"table"_s });
        else if (tag == u"tr")
            closeOpen({ u"tr"_s }, { u"table"_s });
        else if (tag == u"td" || tag == u"th")
            closeOpen({ u"td"_s, u"th"_s }, { u"tr"_s, u"table"_s });
        else if (isHeading(tag) && isHeading(top()->tag))
            m_stack.pop_back();
    }

    QStringView m_html;
    std::vector<Node*> m_stack;
};

void dropElements(Node& node, const std::optional<QSet<QString>>& allowed)
{
    auto& kids = node.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                   [&](const std::unique_ptr<Node>& c) {
                       if (c->isText())
                           return false;
                       if (hiddenTags().contains(c->tag))
                           return true;
                       if (c->tag == u"html" || c->tag == u"body")
                           return false;
                       if (c->tag == u"img" && c->attribute(u"src").trimmed().isEmpty())
                           return true; // would show as a broken picture
                       return allowed && !allowed->contains(c->tag);
                   }),
        kids.end());
    for (auto& c : kids)
        dropElements(*c, allowed);
}

Node* findChild(const Node& n, QStringView tag)
{
    for (const auto& c : n.children)
        if (c->tag == tag)
            return c.get();
    return nullptr;
}

// As in a browser, the content always sits in a body element, so that "body" rules apply to it.
void ensureBody(Node& root)
{
    Node* html = findChild(root, u"html");
    Node& container = html ? *html : root;
    if (findChild(container, u"body"))
        return;
    auto body = std::make_unique<Node>();
    body->tag = u"body"_s;
    for (auto& c : container.children)
        body->append(std::move(c));
    container.children.clear();
    container.append(std::move(body));
}

bool containsBlock(const Node& n)
{
    return std::any_of(n.children.begin(), n.children.end(),
        [](const std::unique_ptr<Node>& c) { return isBlock(*c) || containsBlock(*c); });
}

// ---------------------------------------------------------------------------------------------
// Computed styles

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

struct UaDefaults {
    qreal fontFactor = 1; // of the parent's size
    qreal marginEm = 0; // top and bottom, in the element's own font size
};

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
        for (const Node* p = n.parent; p; p = p->parent)
            if (p->tag == u"li" || p->tag == u"ol" || p->tag == u"ul")
                d.marginEm = 0; // nested lists sit tight
    }
    return d;
}

bool matchesCompound(const Node& n, const HtmlStyleSheet::Compound& c)
{
    if (n.isText() || n.tag == u"#root")
        return false;
    if (!c.tag.isEmpty() && c.tag != n.tag)
        return false;
    if (c.classes.isEmpty())
        return true;
    const QStringList classes = n.classes();
    return std::all_of(c.classes.begin(), c.classes.end(), [&](const QString& k) { return classes.contains(k); });
}

bool matchesFrom(const Node& n, const HtmlStyleSheet::Selector& s, qsizetype index)
{
    if (!matchesCompound(n, s.compounds[index]))
        return false;
    if (index == 0)
        return true;
    if (s.combinators[index - 1] == u'>')
        return n.parent && matchesFrom(*n.parent, s, index - 1);
    for (const Node* p = n.parent; p; p = p->parent)
        if (matchesFrom(*p, s, index - 1))
            return true;
    return false;
}

class Styler {
public:
    explicit Styler(const HtmlStyleSheet& sheet)
        : m_sheet(sheet)
    { }

    Computed compute(const Node& n, const Computed& parent) const
    {
        HtmlStyle spec = presentationalHints(n);
        std::vector<const HtmlStyleSheet::Rule*> matching;
        for (const auto& rule : m_sheet.rules())
            if (matchesFrom(n, rule.selector, rule.selector.compounds.size() - 1))
                matching.push_back(&rule);
        std::stable_sort(matching.begin(), matching.end(), [](const auto* a, const auto* b) {
            return a->selector.specificity != b->selector.specificity
                ? a->selector.specificity < b->selector.specificity
                : a->order < b->order;
        });
        for (const auto* rule : matching)
            spec.merge(rule->style);
        if (n.hasAttribute(u"style"))
            spec.merge(HtmlStyle::fromCss(n.attribute(u"style")));

        Computed c = parent;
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
        const qreal uaMargin = ua.marginEm * c.fontSize;
        c.marginTop = spec.marginTop.value_or(uaMargin);
        c.marginBottom = spec.marginBottom.value_or(uaMargin);
        const bool indented = n.tag == u"blockquote";
        c.marginLeft = spec.marginLeft.value_or(indented || n.tag == u"dd" ? 40 : 0);
        c.marginRight = spec.marginRight.value_or(indented ? 40 : 0);
        c.paddingLeft = spec.paddingLeft.value_or(n.tag == u"ol" || n.tag == u"ul" ? 40 : 0);
        return c;
    }

private:
    static void applyUaFont(const QString& tag, Computed& c)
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

    // What the old attributes say; any style rule overrides them.
    static HtmlStyle presentationalHints(const Node& n)
    {
        HtmlStyle s;
        if (n.hasAttribute(u"align"))
            s.textAlign = parseAlign(n.attribute(u"align"));
        if (n.hasAttribute(u"color"))
            s.color = parseColor(n.attribute(u"color"));
        if (n.hasAttribute(u"type") && (n.tag == u"ol" || n.tag == u"ul" || n.tag == u"li")) {
            const QString t = n.attribute(u"type");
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

    const HtmlStyleSheet& m_sheet;
};

// ---------------------------------------------------------------------------------------------
// Markers

QString alphabetic(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    QString s;
    while (n > 0) {
        --n;
        s.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return upper ? s.toUpper() : s;
}

QString roman(int n, bool upper)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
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
        return (n >= 0 && n < 10 ? u"0"_s : QString()) + QString::number(n) + u'.';
    case HtmlListStyle::LowerAlpha:
    case HtmlListStyle::UpperAlpha:
        return alphabetic(n, style == HtmlListStyle::UpperAlpha) + u'.';
    case HtmlListStyle::LowerRoman:
    case HtmlListStyle::UpperRoman:
        return roman(n, style == HtmlListStyle::UpperRoman) + u'.';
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
    return std::isnan(v) ? 0 : std::clamp(v, -limit, limit);
}

QString px(qreal v)
{
    return QString::number(qRound(clampPixels(v) * 100) / 100.0) + u"px"_s;
}

QString escapeAttribute(QString v)
{
    v.replace(u'"', u"&quot;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return v;
}

QString escapeText(QString v)
{
    v.replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return v;
}

QString charCss(const Computed& c, const Computed* parent)
{
    QString css;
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
    if (c.color.isValid() && (!parent || parent->color != c.color))
        css += u"color:" + c.color.name() + u';';
    if (!c.verticalAlign.isEmpty())
        css += u"vertical-align:" + c.verticalAlign + u';';
    return css;
}

QString lineHeightCss(const Computed& c)
{
    return c.lineHeight > 0 ? u"line-height:" + px(c.lineHeight * c.fontSize) + u';' : QString();
}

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

struct Item;
struct Row {
    QString marker;
    Computed markerStyle;
    qreal top = 0, bottom = 0;
    qreal paddingLeft = 0;
    std::vector<Item> content;
};

struct Item {
    enum class Kind { Block, List, Rule, Raw } kind = Kind::Block;
    qreal top = 0, bottom = 0; // margins, collapsed with those of the elements the item came from
    qreal left = 0, right = 0; // offsets inside the enclosing cell or the page
    Computed style;
    QString html; // Block: inline HTML; Raw: the element as is
    qreal markerWidth = 0; // List: 0 = as wide as the widest marker
    std::vector<Row> rows;
};

struct Context {
    qreal left = 0, right = 0;
    QList<int> path; // numbers of the enclosing ordered-list items
    int tables = 0; // tables of the output around this content
};

class Layout {
public:
    explicit Layout(const Styler& styler)
        : m_styler(styler)
    { }

    void container(const Node& el, const Computed& cs, const Context& ctx, std::vector<Item>& out) const
    {
        std::vector<const Node*> run;
        auto flush = [&] {
            if (!run.empty())
                addBlock(run, cs, ctx, out);
            run.clear();
        };
        for (const auto& childPtr : el.children) {
            const Node& child = *childPtr;
            if (child.isText() || (!isBlock(child) && !containsBlock(child))) {
                run.push_back(&child);
                continue;
            }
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
                raw.html = serializeRaw(child, ctx.tables);
                raw.top = ccs.marginTop;
                raw.bottom = ccs.marginBottom;
                out.push_back(raw);
            } else {
                Context inner = ctx;
                inner.left += ccs.marginLeft + ccs.paddingLeft;
                inner.right += ccs.marginRight;
                collapseInto(child, ccs, inner, ccs.marginTop, ccs.marginBottom, out);
            }
        }
        flush();
    }

private:
    // Lays out `el` as a container whose own top and bottom margins merge with its first and last items.
    void collapseInto(
        const Node& el, const Computed& cs, const Context& ctx, qreal top, qreal bottom, std::vector<Item>& out) const
    {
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
        if (!visible)
            return;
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
        if (n.tag == u"img" || n.tag == u"br")
            return true;
        return std::any_of(n.children.begin(), n.children.end(), [](const auto& c) { return hasContent(*c); });
    }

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
            entries.push_back({ c.get(), is, c->tag == u"li" ? counter : 0 });
            if (c->tag == u"li" && counter < std::numeric_limits<int>::max()) // "start" may be the largest int
                ++counter;
        }
        if (entries.empty())
            return;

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
                const std::size_t first = items.size();
                layoutEntry(*e.node, e.style, inner, items);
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
                row.top = std::max(row.top, std::exchange(row.content.front().top, 0));
                row.bottom = std::max(row.bottom, std::exchange(row.content.back().bottom, 0));
            }
            table.rows.push_back(std::move(row));
        }
        table.top = std::max(ls.marginTop, std::exchange(table.rows.front().top, 0));
        table.bottom = std::max(ls.marginBottom, std::exchange(table.rows.back().bottom, 0));
        out.push_back(std::move(table));
    }

    void layoutEntry(const Node& n, const Computed& style, const Context& ctx, std::vector<Item>& out) const
    {
        if (n.isText()) {
            addBlock({ &n }, style, ctx, out);
            return;
        }
        collapseInto(n, style, ctx, 0, 0, out);
    }

    QString inlineHtml(const Node& n, const Computed& parent) const
    {
        if (n.isText())
            return escapeText(n.text);
        if (n.tag == u"br")
            return u"<br />"_s;
        if (n.tag == u"img") {
            QString img = u"<img"_s;
            for (const auto name : { u"src", u"width", u"height", u"alt", u"title" })
                if (n.hasAttribute(name))
                    img += u' ' + QString::fromUtf16(name) + u"=\"" + escapeAttribute(n.attribute(name)) + u'"';
            return img + u" />";
        }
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
        if (n.tag == u"table")
            ++tables;
        if (tables > kMaxTables && tableParts.contains(n.tag)) {
            QString content;
            for (const auto& c : n.children)
                content += serializeRaw(*c, tables);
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
            html += it.html + u'\n';
            break;
        case Item::Kind::List: {
            html += u"<table cellspacing=\"0\" cellpadding=\"0\" style=\"" + margins + u"\">\n";
            for (std::size_t r = 0; r < it.rows.size(); ++r) {
                const Row& row = it.rows[r];
                const qreal gap = r == 0 ? 0 : std::max(it.rows[r - 1].bottom, row.top);
                const QString width = it.markerWidth > 0
                    ? u" width=\"" + QString::number(qRound(clampPixels(it.markerWidth))) + u'"'
                    : QString();
                html += u"<tr><td valign=\"top\"" + width + u" style=\"padding-top:" + px(gap)
                    + u";\"><p align=\"right\" style=\"margin:0px;white-space:nowrap;"
                    + charCss(row.markerStyle, nullptr) + lineHeightCss(row.markerStyle) + u"\">"
                    + escapeText(row.marker) + (row.marker.isEmpty() ? QString() : u"&nbsp;"_s) + u"</p></td>";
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

HtmlStyle& HtmlStyle::setMargins(qreal top, qreal right, qreal bottom, qreal left)
{
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    marginLeft = left;
    return *this;
}

void HtmlStyle::merge(const HtmlStyle& o)
{
    assignIfSet(fontSize, o.fontSize);
    assignIfSet(fontWeight, o.fontWeight);
    assignIfSet(italic, o.italic);
    assignIfSet(underline, o.underline);
    assignIfSet(color, o.color);
    assignIfSet(marginTop, o.marginTop);
    assignIfSet(marginRight, o.marginRight);
    assignIfSet(marginBottom, o.marginBottom);
    assignIfSet(marginLeft, o.marginLeft);
    assignIfSet(paddingLeft, o.paddingLeft);
    assignIfSet(lineHeight, o.lineHeight);
    assignIfSet(listStyle, o.listStyle);
    assignIfSet(textAlign, o.textAlign);
}

HtmlStyle HtmlStyle::fromCss(QStringView declarations)
{
    HtmlStyle s;
    forEachPair(stripComments(declarations), u';', u':', [&s](QStringView name, QStringView value) {
        const QString prop = name.trimmed().toString().toLower();
        value = value.trimmed();
        if (value.endsWith(u"!important", Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        if (prop == u"font-size") {
            s.fontSize = parseLength(value);
        } else if (prop == u"font-weight") {
            s.fontWeight = parseWeight(value);
        } else if (prop == u"font-style") {
            s.italic = value.compare(u"normal", Qt::CaseInsensitive) != 0;
        } else if (prop == u"text-decoration" || prop == u"text-decoration-line") {
            s.underline = value.contains(u"underline", Qt::CaseInsensitive);
        } else if (prop == u"color") {
            s.color = parseColor(value);
        } else if (prop == u"margin") {
            QList<qreal> v;
            for (const auto part : value.split(u' ', Qt::SkipEmptyParts))
                if (const auto l = parseLength(part))
                    v << *l;
            if (v.size() == 1)
                s.setMargins(v[0], v[0], v[0], v[0]);
            else if (v.size() == 2)
                s.setMargins(v[0], v[1], v[0], v[1]);
            else if (v.size() == 3)
                s.setMargins(v[0], v[1], v[2], v[1]);
            else if (v.size() >= 4)
                s.setMargins(v[0], v[1], v[2], v[3]);
        } else if (prop == u"margin-top") {
            s.marginTop = parseLength(value);
        } else if (prop == u"margin-right") {
            s.marginRight = parseLength(value);
        } else if (prop == u"margin-bottom") {
            s.marginBottom = parseLength(value);
        } else if (prop == u"margin-left") {
            s.marginLeft = parseLength(value);
        } else if (prop == u"padding-left") {
            s.paddingLeft = parseLength(value);
        } else if (prop == u"line-height") {
            if (value.compare(u"normal", Qt::CaseInsensitive) == 0)
                s.lineHeight = 0;
            else if (const auto percent = value.endsWith(u'%') ? parseNumber(value.chopped(1)) : std::nullopt)
                s.lineHeight = *percent / 100;
            else
                s.lineHeight = parseNumber(value);
        } else if (prop == u"list-style-type" || prop == u"list-style") {
            s.listStyle = parseListStyle(value);
        } else if (prop == u"text-align") {
            s.textAlign = parseAlign(value);
        }
    });
    return s;
}

HtmlStyleSheet& HtmlStyleSheet::add(const QString& selector, const HtmlStyle& style)
{
    if (const auto s = parseSelector(selector.trimmed()))
        m_rules.append(Rule { *s, style, int(m_rules.size()) });
    return *this;
}

HtmlStyleSheet& HtmlStyleSheet::add(const QString& selector, QStringView cssDeclarations)
{
    return add(selector, HtmlStyle::fromCss(cssDeclarations));
}

HtmlStyleSheet HtmlStyleSheet::fromCss(QStringView css)
{
    HtmlStyleSheet sheet;
    forEachPair(stripComments(css), u'}', u'{', [&sheet](QStringView selectors, QStringView declarations) {
        const HtmlStyle style = HtmlStyle::fromCss(declarations);
        for (const auto selector : selectors.split(u',', Qt::SkipEmptyParts))
            sheet.add(selector.trimmed().toString(), style);
    });
    return sheet;
}

QString HtmlPrepass::process(QStringView html, const Options& options)
{
    std::unique_ptr<Node> root = Parser(html).parse();
    std::optional<QSet<QString>> allowed;
    if (options.allowedTags) {
        allowed.emplace();
        for (const QString& t : *options.allowedTags)
            allowed->insert(t.toLower());
    }
    dropElements(*root, allowed);
    ensureBody(*root);

    const Styler styler(options.styleSheet);
    Computed base;
    base.fontSize = options.defaultFontSize;
    std::vector<Item> items;
    Layout(styler).container(*root, base, Context {}, items);
    return u"<html><body>\n" + emitItems(items, true) + u"</body></html>";
}

QStringList HtmlPrepass::knownTags()
{
    QStringList tags = inlineTags();
    for (const QString& t : blockTags())
        tags << t;
    tags.sort();
    return tags;
}

}
