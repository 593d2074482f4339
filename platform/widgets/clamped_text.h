#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace platform {

// A block of text wrapped at word boundaries that shows at most a number of lines, the last one
// cut with an ellipsis when more text follows. A line break in the text starts a new line. A label
// cannot cut several lines, so the text is laid out here and cut again whenever the width changes.
class ClampedText final : public QWidget {
    Q_OBJECT
public:
    explicit ClampedText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setColor(const QColor& color);
    // 0 shows every line.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Where each line sits side to side: Qt::AlignLeft (the default), Qt::AlignHCenter or
    // Qt::AlignRight.
    void setHorizontalAlignment(Qt::Alignment alignment);

    // The lines shown at the current width, the last one ending in an ellipsis when the text was cut.
    const QStringList& visibleLines() const { return m_lines; }
    // Whether more text follows the last line shown.
    bool isClamped() const { return m_clamped; }

    // `text` in lines of `width` pixels, at most `maxLines` of them (0: every line); `clamped`
    // tells whether the text was cut.
    static QStringList layoutLines(
        const QString& text, const QFont& font, int width, int maxLines, bool* clamped = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clampedChanged(bool clamped);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    QString m_text;
    QColor m_color = Qt::black;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QStringList m_lines;
    bool m_clamped = false;
};

}
