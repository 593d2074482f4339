/*
 * Builds changed copies of texts, leaving the caller's string untouched.
 */
#include "core/utils/string_utils.h"

using namespace Qt::StringLiterals;

QString replaceComas(const QString& text)
{
    QString escaped = text;
    // Neither pass touches the other's output: it's,ok becomes it\'s\,ok.
    escaped.replace(u"'"_s, u"\\'"_s);
    escaped.replace(u","_s, u"\\,"_s);
    return escaped;
}

QString removeSpaces(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept;
}
