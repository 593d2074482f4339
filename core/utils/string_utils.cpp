#include "core/utils/string_utils.h"

using namespace Qt::StringLiterals;

QString replaceComas(const QString& text)
{
    QString escaped = text;
    escaped.replace(u"'"_s, u"\\'"_s);
    escaped.replace(u","_s, u"\\,"_s);
    return escaped;
}
