#include "core/utils/input_sanitizer.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The patterns are written in ECMAScript syntax and meaning: searched case-insensitively, not
// multi-line, `.` stopping at line terminators, `\w` and `\b` over ASCII only. PCRE2 reads some of
// that differently, so each pattern is translated once before it is compiled (see toPcre).
const QString kScripts
    = uR"((\bon[a-zA-Z]+\s*=|javascript\s*:|vbscript\s*:|data\s*:text\/html|alert\s*\(|prompt\s*\(|confirm\s*\(|document\.(location|cookie|write)|window\.(location|navigate)))"_s;
const QString kLinks
    = uR"((https?:\/\/|ftp:\/\/|www\.)[^\s/$.?#].[^\s]*|([a-zA-Z0-9-]+\.(com|org|net|edu|gov|io|co|pk|in|ai|app|dev|me)(\/[^\s]*)?))"_s;
const QString kDatabase
    = uR"((\b(SELECT|INSERT\s+INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM|DROP\s+(TABLE|DATABASE)|ALTER\s+TABLE|TRUNCATE|UNION\s+(ALL\s+)?SELECT|EXEC(\s+)?\(|FETCH|DECLARE|DBMS_\w+|WAITFOR\s+DELAY|BENCHMARK|SLEEP)\b|--|\/\*|\*\/|;\s*(SELECT|INSERT|UPDATE|DELETE|DROP)|\$where|\$gt|\$ne|\$regex))"_s;
const QString kCode
    = uR"((<[\s/]*[a-zA-Z][^>]*>)|(\b(__import__|os\.system|subprocess|eval\s*\(|exec\s*\(|compile\s*\(|getattr\s*\(|open\s*\(|def\s+\w+\s*\(|lambda\b|import\s+\w+|from\s+\w+\s+import)\b)|(\b(function\s*\(|class\s+\w+|const\s+\w+\s*=|let\s+\w+\s*=|var\s+\w+\s*=|console\.log|void\s+main|public\s+static|System\.out)\b)|(\(\)\s*=>|=>\s*\{|\{\s*\n|;\s*\$))"_s;

// ECMAScript's white space and line terminators, as the body of a character class. PCRE2's `\s`
// (without Unicode properties) knows only the ASCII ones.
const QString kEcmaSpace
    = uR"(\t\n\x{0b}\f\r \x{a0}\x{1680}\x{2000}-\x{200a}\x{2028}\x{2029}\x{202f}\x{205f}\x{3000}\x{feff})"_s;

bool isEcmaSpace(QChar c)
{
    switch (c.unicode()) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The ECMAScript pattern in PCRE2 syntax with the same meaning. Case-insensitivity is done by
// folding A-Z to a-z in the pattern and in the text: PCRE2's caseless matching folds beyond ASCII
// (the Kelvin sign would match `k`), ECMAScript's non-Unicode matching never maps a non-ASCII
// character onto an ASCII one. Escapes are kept as they are, except `\s`.
QString toPcre(const QString& ecma)
{
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < ecma.size(); ++i) {
        const char16_t c = ecma.at(i).unicode();
        if (c == u'\\' && i + 1 < ecma.size()) {
            const char16_t escaped = ecma.at(++i).unicode();
            if (escaped == u's') {
                out += inClass ? kEcmaSpace : u"["_s + kEcmaSpace + u"]"_s;
            } else {
                out += u'\\';
                out += QChar(escaped);
            }
            continue;
        }
        if (inClass) {
            if (c == u']')
                inClass = false;
            out += QChar(asciiLower(c));
            continue;
        }
        switch (c) {
        case u'[':
            inClass = true;
            out += u'[';
            // A leading `^` negates; a `]` right after it would be literal in PCRE2 but ends an
            // empty class in ECMAScript: neither occurs in the patterns above.
            if (i + 1 < ecma.size() && ecma.at(i + 1) == u'^')
                out += ecma.at(++i);
            break;
        case u'.':
            out += uR"([^\n\r\x{2028}\x{2029}])"_s; // PCRE2's `.` takes \r
            break;
        case u'$':
            out += uR"(\z)"_s; // PCRE2's `$` also matches before a final line feed
            break;
        default:
            out += QChar(asciiLower(c));
        }
    }
    return out;
}

// The text as the translated patterns see it: A-Z folded to a-z, and every surrogate code unit
// replaced by U+FFFD. ECMAScript matches code units, so a surrogate is one character that no
// pattern names; PCRE2 matches code points and finds nothing at all in a text that holds a lone
// surrogate, which would let any text through behind one.
QString matchText(const QString& trimmed)
{
    QString out = trimmed;
    for (QChar& c : out) {
        if (c.isSurrogate())
            c = QChar(QChar::ReplacementCharacter);
        else
            c = QChar(asciiLower(c.unicode()));
    }
    return out;
}

QString trimEcmaSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isEcmaSpace(text.at(begin)))
        ++begin;
    while (end > begin && isEcmaSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

struct Family {
    QRegularExpression pattern;
    QString ending;
    bool isLinks = false;
};

const std::array<Family, 4>& families()
{
    static const std::array<Family, 4> all = [] {
        auto compile = [](const QString& ecma) {
            QRegularExpression re(toPcre(ecma));
            re.optimize();
            Q_ASSERT_X(re.isValid(), "sanitizeAndValidateInput", qPrintable(re.errorString()));
            return re;
        };
        return std::array<Family, 4> {
            Family { compile(kScripts), u" cannot contain scripts or event handlers."_s },
            Family { compile(kLinks), u" cannot contain web links or URLs."_s, true },
            Family { compile(kDatabase), u" contains forbidden database query patterns."_s },
            Family { compile(kCode), u" contains code snippets or script commands."_s },
        };
    }();
    return all;
}

}

std::optional<QString> sanitizeAndValidateInput(const QString& text, const QString& label, bool allowUrls)
{
    const QString trimmed = trimEcmaSpace(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString subject = matchText(trimmed);
    for (const Family& family : families()) {
        if (family.isLinks && allowUrls)
            continue;
        if (family.pattern.match(subject).hasMatch())
            return label + family.ending;
    }
    return std::nullopt;
}
