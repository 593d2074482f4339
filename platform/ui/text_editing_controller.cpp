/*
 * Stores text and cursor together, keeps the cursor within 0 and the text's length, and emits
 * changed() only when either really differs.
 */
#include "platform/ui/text_editing_controller.h"

namespace platform {

TextEditingController::TextEditingController(QObject* parent)
    : QObject(parent)
{ }

void TextEditingController::setText(const QString& text, int cursor)
{
    const int position = cursor < 0 ? int(text.size()) : qMin(cursor, int(text.size()));
    if (text == m_text && position == m_cursor)
        return;
    m_text = text;
    m_cursor = position;
    Q_EMIT changed();
}

void TextEditingController::setCursorPosition(int cursor)
{
    // Here -1 goes to 0, while in setText() it means the end.
    const int position = qBound(0, cursor, int(m_text.size()));
    if (position == m_cursor)
        return;
    m_cursor = position;
    Q_EMIT changed();
}

}
