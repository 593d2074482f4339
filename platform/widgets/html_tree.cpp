/*
 * Builds the node tree from HTML text and cleans it up for styling. The parser reads the text once
 * from left to right and keeps a stack of open elements; new nodes go under the top of the stack,
 * start tags push, and end tags, written or implied, cut the stack back. Malformed input never
 * fails: what cannot be read as markup becomes text or is passed over. dropElements() and
 * ensureBody() then change the finished tree in place, in that order, and the tag sets decide both
 * how the parser nests elements and what is dropped.
 */
#include "platform/widgets/html_tree.h"

using namespace Qt::StringLiterals;

namespace platform::html {

// Elements without content: the parser never pushes them on the stack, so what follows becomes a
// sibling and no end tag is needed.
const QSet<QString>& voidTags()
{
    static const QSet<QString> s { u"area"_s, u"base"_s, u"br"_s, u"col"_s, u"embed"_s, u"hr"_s, u"img"_s, u"input"_s,
        u"link"_s, u"meta"_s, u"source"_s, u"track"_s, u"wbr"_s };
    return s;
}

const QSet<QString>& hiddenTags()
{
    static const QSet<QString> s { u"head"_s, u"style"_s, u"script"_s, u"title"_s, u"template"_s, u"meta"_s, u"link"_s,
        u"base"_s, u"noscript"_s, u"textarea"_s };
    return s;
}

// Also decides which start tags end an open p, so a tag added here changes the parsing as well as
// the layout.
const QSet<QString>& blockTags()
{
    static const QSet<QString> s { u"address"_s, u"article"_s, u"aside"_s, u"blockquote"_s, u"center"_s, u"dd"_s,
        u"details"_s, u"div"_s, u"dl"_s, u"dt"_s, u"fieldset"_s, u"figcaption"_s, u"figure"_s, u"footer"_s, u"form"_s,
        u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"header"_s, u"hr"_s, u"li"_s, u"main"_s, u"nav"_s,
        u"ol"_s, u"p"_s, u"pre"_s, u"section"_s, u"summary"_s, u"table"_s, u"ul"_s, u"html"_s, u"body"_s };
    return s;
}

// Table parts are listed here although table itself is a block: isBlock() is false for a td, while
// containsBlock() still looks inside it.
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

// Expects a lower-case tag. The digit range keeps out hr, which has the same length and first
// letter.
bool isHeading(QStringView tag)
{
    return tag.size() == 2 && tag[0] == u'h' && tag[1] >= u'1' && tag[1] <= u'6';
}

namespace {

// Elements nest at most this deep; deeper start tags become siblings at the deepest level, as in
// a browser's parser. Every later pass recurses over the tree, so a text of thousands of nested
// elements would otherwise exhaust the stack.
constexpr std::size_t kMaxDepth = 256;

// The stack holds bare pointers into the tree. They stay valid while children are added, because a
// growing vector moves the unique_ptrs and not the nodes.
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
                // Tested before the general "<!" case, since a comment may contain ">" and ends
                // only at "-->". Without an end it takes the rest of the text.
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
            // Searching from i + 1 makes a "<" that opens no tag plain text and keeps the loop
            // moving. "a < b" comes as "a " and "< b", which addText() joins again.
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
        // Text goes on in the same node when nothing was added in between, so "a<!-- x -->b" gives
        // one node "ab".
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

    // Takes the index of the name's first letter and returns the index where parsing goes on. A
    // tag cut off by the end of the text still yields its element.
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
            // Only "=" can get here, as the other characters that end a name are handled above.
            // Without the step the loop would never end.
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
                    // A slash does not end an unquoted value, so href=a/b stays whole, and in <a
                    // href=x/> the value is "x/" and the element stays open.
                    while (i < n && !m_html[i].isSpace() && m_html[i] != u'>')
                        ++i;
                    value = m_html.mid(start, i - start).toString();
                }
            }
            // A slash counts only when no attribute follows it.
            selfClosing = false;
            // Repeated names are all kept, but attribute() returns the first, so the first one
            // wins.
            node->attributes.append({ name, value });
        }

        const QString tag = node->tag;
        if (tag == u"script" || tag == u"style" || tag == u"title" || tag == u"textarea") {
            // Raw text: everything up to the matching end tag belongs to the element (and is never shown).
            const qsizetype end = m_html.indexOf(QString(u"</" + tag), i, Qt::CaseInsensitive);
            // Without an end tag the rest of the text is swallowed. Either way the node is freed
            // here and never enters the tree.
            if (end < 0)
                return n;
            const qsizetype close = m_html.indexOf(u'>', end);
            return close < 0 ? n : close + 1;
        }
        // Must come before the append, because it may change top(): for <li>a<li>b the second item
        // belongs to the list, not to the first item.
        closeImplied(tag);
        Node* added = top()->append(std::move(node));
        // The root counts too, so the stack holds at most 256 entries; an element added beyond
        // that is not opened, and what follows lands beside it.
        if (!voidTags().contains(tag) && !selfClosing && m_stack.size() < kMaxDepth)
            m_stack.push_back(added);
        return i;
    }

    qsizetype endTag(qsizetype i)
    {
        const QString tag = readName(i);
        const qsizetype close = m_html.indexOf(u'>', i);
        // Closes the nearest open element of that name with everything opened inside it: for
        // <b><i>x</b> the stack root, b, i is cut to the root. An end tag that matches nothing is
        // ignored, and k > 0 keeps the root open.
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
        // Goes from the innermost element outwards. With ul, li, p open, a new li cuts the stack
        // back to ul; with ul, li, ul open it stops at the inner ul, so the outer item stays open
        // around the nested list.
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
        // A block ends an open paragraph: <p>a<div>b makes p and div siblings. The boundaries
        // protect a paragraph that lies outside the cell, item or box now open.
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

Node* findChild(const Node& n, QStringView tag)
{
    for (const auto& c : n.children)
        if (c->tag == tag)
            return c.get();
    return nullptr;
}

}

// Text and attribute values are copied into the nodes, so the tree may outlive the characters
// behind the view.
std::unique_ptr<Node> parseHtml(QStringView html)
{
    return Parser(html).parse();
}

void dropElements(Node& node, const std::optional<QSet<QString>>& allowed)
{
    auto& kids = node.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                   [&](const std::unique_ptr<Node>& c) {
                       if (c->isText())
                           return false;
                       // Comes before the allowed list, so naming a hidden tag there does not
                       // bring it back.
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

// Has to follow dropElements(): a head still in the tree would be moved into the new body.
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
    // The moved-from pointers are null now and must go before the body is added.
    container.children.clear();
    container.append(std::move(body));
}

// Looks through inline elements at any depth but does not count the node itself: a span around an
// a around a div gives true.
bool containsBlock(const Node& n)
{
    return std::any_of(n.children.begin(), n.children.end(),
        [](const std::unique_ptr<Node>& c) { return isBlock(*c) || containsBlock(*c); });
}

}
