#pragma once

#include <QLabel>

// The label over a request form's control; a field the form needs gets a red " *" after it.
class FieldLabel final : public QLabel {
    Q_OBJECT
public:
    FieldLabel(const QString& text, bool required, QWidget* parent = nullptr);

    // The label's own text, without the star.
    const QString& labelText() const { return m_text; }

private:
    void applyMetrics();

    QString m_text;
};
