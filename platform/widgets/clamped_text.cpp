/*
 * Breaks the text into lines once per change and keeps them, so painting only draws strings. A new
 * text, line limit, font or size goes through relayout(), which stores the lines and the clamped
 * state, tells the parent layout when the line count changed and signals a change of clamping.
 * heightForWidth() runs the same layoutLines() for a width under consideration and leaves the
 * stored lines alone.
 */
#include "platform/widgets/clamped_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

const QChar kEllipsis(0x2026);

QString withoutTrailingSpace(QString line)
{
    // Spaces at a wrap point would count in the line's measured width and push centred and
    // right-aligned lines to the left.
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

// The last line shown, `rest` being what is left of its paragraph from where the line starts and
// `more` whether other paragraphs follow: it ends in an ellipsis.
QString cutLine(const QString& rest, bool more, const QFontMetrics& fm, int width)
{
    // Runs of white space inside the cut line collapse to one space, unlike in the lines above it.
    const QString flat = withoutTrailingSpace(rest.simplified());
    // With nothing after this paragraph, elidedText() decides alone: it adds the ellipsis only to
    // text wider than the line.
    if (!more || fm.horizontalAdvance(flat) > width)
        return fm.elidedText(flat, Qt::ElideRight, width);
    // The rest fits, but paragraphs follow, so room is kept for an ellipsis added by hand, unless
    // eliding to the smaller width has already put one there.
    const QString room = fm.elidedText(flat, Qt::ElideRight, qMax(0, width - fm.horizontalAdvance(kEllipsis)));
    return room.endsWith(kEllipsis) ? room : room + kEllipsis;
}

}

ClampedText::ClampedText(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ClampedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayout();
    updateGeometry();
}

void ClampedText::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ClampedText::setMaxLines(int lines)
{
    if (lines == m_maxLines)
        return;
    // A negative limit becomes 0, which shows every line.
    m_maxLines = qMax(0, lines);
    relayout();
}

QStringList ClampedText::layoutLines(const QString& text, const QFont& font, int width, int maxLines, bool* clamped)
{
    const QFontMetrics fm(font);
    // A widget that has no width yet is laid out as if one pixel wide.
    width = qMax(1, width);
    QStringList lines;
    bool cut = false;
    // The copy is there because replace() works in place. Empty text splits into one empty
    // paragraph and so gives one empty line.
    const QStringList paragraphs = QString(text).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size() && !cut; ++p) {
        const QString& paragraph = paragraphs[p];
        const bool moreParagraphs = p + 1 < paragraphs.size();
        if (paragraph.isEmpty()) {
            // "a", a blank line and "b" with a limit of 2: the blank line is the last one allowed
            // and "b" follows, so a lone ellipsis takes its place.
            if (maxLines > 0 && lines.size() + 1 == maxLines && moreParagraphs) {
                lines << QString(kEllipsis);
                cut = true;
            } else {
                lines << QString();
            }
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // A word longer than the line is broken inside instead of running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const qsizetype end = line.textStart() + line.textLength();
            const bool more = end < paragraph.size() || moreParagraphs;
            if (maxLines > 0 && lines.size() + 1 == maxLines && more) {
                // Gets the whole rest of the paragraph, not just this line's share, so that
                // eliding can fill the width with part of the word that would have wrapped.
                lines << cutLine(paragraph.mid(line.textStart()), moreParagraphs, fm, width);
                cut = true;
                break;
            }
            lines << withoutTrailingSpace(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    if (clamped)
        *clamped = cut;
    return lines;
}

int ClampedText::heightForWidth(int width) const
{
    const qsizetype count = qMax<qsizetype>(1, layoutLines(m_text, font(), width, m_maxLines).size());
    return int(count) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    const int width = qMax(1, this->width());
    return QSize(width, heightForWidth(width));
}

QSize ClampedText::minimumSizeHint() const
{
    // One line high and free to shrink to no width; the text wraps again at whatever width it
    // gets.
    return QSize(0, fontMetrics().lineSpacing());
}

void ClampedText::relayout()
{
    bool clamped = false;
    const qsizetype before = m_lines.size();
    m_lines = layoutLines(m_text, font(), width(), m_maxLines, &clamped);
    // The height follows the number of lines; a new width alone that keeps it asks nothing of the
    // layout above.
    if (m_lines.size() != before)
        updateGeometry();
    update();
    if (clamped != m_clamped) {
        // Stored before the signal, so a slot that asks isClamped() gets the new state.
        m_clamped = clamped;
        Q_EMIT clampedChanged(clamped);
    }
}

void ClampedText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

void ClampedText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ClampedText::setHorizontalAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped: the lines are drawn from the top down.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color);
    const QFontMetrics fm = fontMetrics();
    // drawText() takes the baseline, so the first line starts one ascent down.
    int y = fm.ascent();
    for (const QString& line : m_lines) {
        int x = 0;
        if (m_alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
            const int room = width() - fm.horizontalAdvance(line);
            x = m_alignment & Qt::AlignRight ? room : room / 2;
        }
        // A line wider than the widget has negative room; it starts at the left edge so that its
        // beginning stays visible.
        p.drawText(QPoint(qMax(0, x), y), line);
        y += fm.lineSpacing();
    }
}

}
