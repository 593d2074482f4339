#pragma once

#include <QObject>
#include <QString>

namespace platform {

// The text of an input box and its cursor, held outside the box so that state holders can read,
// fill and clear a field that a page shows.
class TextEditingController final : public QObject {
    Q_OBJECT
public:
    explicit TextEditingController(QObject* parent = nullptr);

    QString text() const { return m_text; }
    int cursorPosition() const { return m_cursor; }
    // Replaces the text; the cursor goes to `cursor` (-1: the end of the new text).
    void setText(const QString& text, int cursor = -1);
    // Moves the cursor; told to the listeners like a text change.
    void setCursorPosition(int cursor);
    void clear() { setText({}); }

Q_SIGNALS:
    // The text or the cursor changed.
    void changed();

private:
    QString m_text;
    int m_cursor = 0;
};

}
