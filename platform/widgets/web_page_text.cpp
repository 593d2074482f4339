/*
 * Escapes text for two places in a page, an HTML attribute value and a JavaScript string.
 */
#include "platform/widgets/web_page_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace platform {

QString htmlAttributeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A single pass over the input keeps the ampersands of the inserted entities from being
    // escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString scriptStringLiteral(const QString& text)
{
    // A JSON document holds an array or an object, not a bare string, so the text is wrapped in an
    // array and the brackets are cut off: ["hi"] has 6 bytes, and the middle 4 are "hi" with its
    // quotes.
    const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    literal.replace(QStringLiteral("<"), QStringLiteral("\\u003c"));
    literal.replace(QStringLiteral(">"), QStringLiteral("\\u003e"));
    return literal;
}

}
