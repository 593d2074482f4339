/*
 * Reads a small part of CSS into style values and selector rules. Comments are removed first, then
 * the text is cut into pairs, and each known property goes through a small parser that answers
 * nothing for a value it cannot read. Selectors become a chain of compounds joined by combinators,
 * with a specificity worked out once at parsing. A selector outside the supported forms is dropped
 * by itself, and the rest of the sheet still loads.
 */
#include "platform/widgets/html_css.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace platform {

namespace css {

// "inf" and "nan" read as numbers too, but mean nothing as a size.
std::optional<qreal> parseNumber(QStringView v)
{
    bool ok = false;
    const qreal n = v.toDouble(&ok);
    return ok && std::isfinite(n) ? std::optional<qreal>(n) : std::nullopt;
}

// "12px", "12 PX" and "12" all give 12; the second trim removes the space left before the unit.
// Other units are not converted, so "2em" gives nothing.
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
    // Covers both rgb() and rgba(): "rgba(255, 0, 0, 0.5)" splits into four parts, the last being
    // the alpha. An alpha that is not a number counts as 1, fully opaque. A channel above 255
    // makes the QColor invalid, and the result is then none.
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

// "bolder" and "lighter" become the fixed weights 700 and 300, as no parent weight is known here
// to go from. Numbers are taken from 1 to 1000 and lose their fraction.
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

// The table is built on the first call and shared by later ones. Its keys are in lower case, so
// each word is lowered before the lookup; unknown words are passed over, and "inside decimal"
// still gives Decimal.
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

// "start" and "end" mean left and right here, because the text's direction is not known at this
// point.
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

}

namespace {

using namespace css;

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
    // The first divider counts, so "a:b:c" gives "a" and "b:c". The pieces are views into `text`:
    // a callback that wants to keep one must copy it.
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
    // "li.a.b" gives the tag li and the classes a and b; ".a" has an empty first piece and so no
    // tag. "*" also leaves the tag empty but is valid by itself. Tags are put in lower case, while
    // classes keep theirs.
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

// Collects a compound character by character and files it at a space, a ">" or the end. Combinator
// i joins compounds i and i + 1, so there is one fewer of them. "ul > li.a" gives two compounds
// joined by ">" with specificity 1 + 11 = 12.
std::optional<HtmlStyleSheet::Selector> parseSelector(QStringView text)
{
    HtmlStyleSheet::Selector s;
    QString current;
    QChar pending; // combinator waiting for the next compound
    // Files the collected compound together with the combinator that led to it. With nothing
    // collected it succeeds without a change, so runs of spaces do no harm.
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
            // A space means "descendant" only while no other combinator is waiting, so the space
            // after ">" does not replace it. Leading spaces are ignored.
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
    // A trailing space is harmless, but a trailing ">" has nothing to point at and fails the
    // selector, as does empty text.
    if (!finish() || s.compounds.isEmpty() || (!pending.isNull() && pending != u' '))
        return std::nullopt;
    // A class weighs 10 and a tag 1; "*" adds nothing, since its tag is empty.
    for (const auto& c : s.compounds)
        s.specificity += int(c.classes.size()) * 10 + (c.tag.isEmpty() ? 0 : 1);
    return s;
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

// Works field by field, so a field added to HtmlStyle needs a line here too, or merging passes it
// over.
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

// Declarations apply in order, and a later one overwrites an earlier one: "margin: 4px;
// margin-top: 8px" gives 8 at the top and 4 elsewhere. Unknown properties match no branch and are
// ignored. The views point into the stripped text, a temporary that lives until forEachPair()
// returns.
HtmlStyle HtmlStyle::fromCss(QStringView declarations)
{
    HtmlStyle s;
    forEachPair(stripComments(declarations), u';', u':', [&s](QStringView name, QStringView value) {
        const QString prop = name.trimmed().toString().toLower();
        value = value.trimmed();
        // The mark is 10 characters long. It is cut off so that the value can be read, and gives
        // the declaration no priority.
        if (value.endsWith(u"!important", Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        if (prop == u"font-size") {
            s.fontSize = parseLength(value);
        } else if (prop == u"font-weight") {
            s.fontWeight = parseWeight(value);
        } else if (prop == u"font-style") {
            // Whatever is not "normal" counts as italic, so "oblique" does too.
            s.italic = value.compare(u"normal", Qt::CaseInsensitive) != 0;
        } else if (prop == u"text-decoration" || prop == u"text-decoration-line") {
            s.underline = value.contains(u"underline", Qt::CaseInsensitive);
        } else if (prop == u"color") {
            s.color = parseColor(value);
        } else if (prop == u"margin") {
            // One to four values follow the CSS order top, right, bottom, left, and a missing side
            // copies the opposite one: "4px 8px" gives 4 above and below and 8 at the sides. Parts
            // that are not lengths are left out before counting.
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
            // Held as a factor of the font size: "150%" and "1.5" both give 1.5. "normal" is
            // stored as 0, a set value and so distinct from no line height at all. "20px" gives
            // nothing, because parseNumber() takes no unit.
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
    // The rule's last member is the number of rules before it, which records the order of adding.
    // A refused selector adds no rule and uses up no number.
    if (const auto s = parseSelector(selector.trimmed()))
        m_rules.append(Rule { *s, style, int(m_rules.size()) });
    return *this;
}

HtmlStyleSheet& HtmlStyleSheet::add(const QString& selector, QStringView cssDeclarations)
{
    return add(selector, HtmlStyle::fromCss(cssDeclarations));
}

// Cuts at each "}" and then at the first "{" of each piece. "h1, h2 { color: red }" reads its
// declarations once and adds two rules with the same style; if one selector of such a list is
// refused, the others are still added.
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

}
