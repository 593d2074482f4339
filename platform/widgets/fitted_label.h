#pragma once

#include <QString>
#include <QWidget>

namespace platform {

// One line of text, centred, in the widget's font and text colour, drawn smaller (never larger)
// when the widget is narrower than the line: the whole text always shows.
class FittedLabel final : public QWidget {
    Q_OBJECT
public:
    explicit FittedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // How much the text is shrunk at the current width (1: not at all).
    double scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
};

}
