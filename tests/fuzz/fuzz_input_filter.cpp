// The input filter of free-text fields: what it answers for any text, and that the answer keeps
// its rules (the label in front of one of four endings, blanks around and letter case changing
// nothing, allowing links only ever dropping a link answer).
//
// Input: UTF-8 text; after a first byte 0xFF, raw UTF-16 code units (lone surrogates included).
#include <QStringList>

#include "core/utils/input_sanitizer.h"
#include "fuzz_target.h"

using namespace Qt::StringLiterals;

namespace {

const QString kScripts = u" cannot contain scripts or event handlers."_s;
const QString kLinks = u" cannot contain web links or URLs."_s;
const QString kDatabase = u" contains forbidden database query patterns."_s;
const QString kCode = u" contains code snippets or script commands."_s;

QString textOf(const QByteArray& input)
{
    if (!input.startsWith('\xff'))
        return QString::fromUtf8(input);
    const QByteArray units = input.mid(1);
    QString text;
    for (qsizetype i = 0; i + 1 < units.size(); i += 2)
        text += QChar(char16_t(uchar(units[i]) | (uchar(units[i + 1]) << 8)));
    return text;
}

// The ending of an answer given for `label`, or an empty text for none.
QString endingOf(const std::optional<QString>& answer, const QString& label, const QString& text)
{
    if (!answer)
        return {};
    FUZZ_CHECK(answer->startsWith(label), u"an answer without its label: "_s + *answer);
    QString ending = answer->mid(label.size());
    FUZZ_CHECK(QStringList({ kScripts, kLinks, kDatabase, kCode }).contains(ending),
        u"an answer of no kind: \""_s + *answer + u"\" for "_s + text);
    return ending;
}

QString asciiCaseSwapped(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

void run(const QByteArray& input)
{
    const QString text = textOf(input);
    const QString label = u"Reason"_s;
    const QString strict = endingOf(sanitizeAndValidateInput(text, label), label, text);
    const QString lenient = endingOf(sanitizeAndValidateInput(text, label, true), label, text);

    if (strict == kLinks)
        FUZZ_CHECK(lenient != kScripts && lenient != kLinks, u"allowing links found a script or a link: "_s + text);
    else
        FUZZ_CHECK(lenient == strict, u"allowing links changed another answer: "_s + text);

    // Any other label, the same kind of answer.
    const QString other = u"Full Name"_s;
    FUZZ_CHECK(endingOf(sanitizeAndValidateInput(text, other), other, text) == strict,
        u"the label changed the answer: "_s + text);
    // Blanks around the text, and the case of its letters, change nothing.
    const QString padded = u" \t\u00a0"_s + text + u"\r\n\u3000"_s;
    FUZZ_CHECK(endingOf(sanitizeAndValidateInput(padded, label), label, padded) == strict,
        u"blanks around the text changed the answer: "_s + text);
    const QString swapped = asciiCaseSwapped(text);
    FUZZ_CHECK(endingOf(sanitizeAndValidateInput(swapped, label), label, swapped) == strict,
        u"letter case changed the answer: "_s + text);
}

}

VELMORA_FUZZ_TARGET(input_filter, nullptr, run)
