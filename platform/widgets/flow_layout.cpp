/*
 * Wraps items into rows, with one routine that both measures and places. The height reported for a
 * width and the geometry set later come from the same pass, so they agree. The layout owns the
 * items in its list until they are taken out, and changes to the list or the gaps invalidate the
 * cached layout. Empty items, such as those of hidden widgets, take neither room nor a gap.
 */
#include "platform/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace platform {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing)
    : QLayout(parent)
    , m_spacing(qMax(0, spacing))
    , m_runSpacing(qMax(0, runSpacing))
{
    setContentsMargins(0, 0, 0, 0);
}

// takeAt() answers null once the list is empty, which ends the loop. Only the items are deleted
// here; their widgets belong to the parent widget.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacing(int spacing)
{
    m_spacing = qMax(0, spacing);
    invalidate();
}

void FlowLayout::setRunSpacing(int spacing)
{
    m_runSpacing = qMax(0, spacing);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// The caller owns the item that is handed out. An index out of range gives null and changes
// nothing.
QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

void FlowLayout::clear()
{
    while (QLayoutItem* item = takeAt(0)) {
        // The item has already left the list, so the layout no longer holds it when its widget
        // goes. Spacers and nested layouts have no widget, and deleting null does nothing. The
        // widget must go first, as the item is what knows it.
        delete item->widget();
        delete item;
    }
}

int FlowLayout::heightForWidth(int width) const
{
    // The height of 0 does not matter: wrapping looks at the width alone.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest item decides: everything else can wrap below it.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The gap is counted from the second visible item on: three items of 50 with a spacing of
        // 8 make 166.
        width += hint.width() + (shown++ > 0 ? m_spacing : 0);
        height = qMax(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return { width + margins.left() + margins.right(), height + margins.top() + margins.bottom() };
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QMargins margins = contentsMargins();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;

    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    QList<Placed> row;
    int rowWidth = 0;
    int rowHeight = 0;
    int y = area.y();

    // Ends the current row: sets its items' geometry when applying, then moves y down by the row's
    // height and starts afresh. When only measuring, y still advances, and that is how the height
    // is found.
    const auto placeRow = [&] {
        if (row.isEmpty())
            return;
        if (apply) {
            int x = area.x();
            // A row of 140 in an area of 200 leaves 60 free: centred it starts 30 in,
            // right-aligned 60 in.
            const int free = qMax(0, area.width() - rowWidth);
            if (horizontal & Qt::AlignHCenter)
                x += free / 2;
            else if (horizontal & Qt::AlignRight)
                x += free;
            for (const Placed& placed : row) {
                placed.item->setGeometry(QRect(QPoint(x, y), placed.size));
                x += placed.size.width() + m_spacing;
            }
        }
        y += rowHeight;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };

    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area gets the area's width: it never pushes past the edge.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        size.setWidth(std::min(size.width(), std::max(0, area.width())));
        // Asked only after the width has been capped, because the height depends on the width the
        // item really gets.
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // In an area of 100 with a spacing of 10, items of 40, 40 and 30 need 40, 90 and then 130,
        // so the third starts a new row.
        const int needed = row.isEmpty() ? size.width() : rowWidth + m_spacing + size.width();
        if (!row.isEmpty() && needed > area.width()) {
            placeRow();
            y += m_runSpacing;
        }
        // Worked out again because placeRow() may just have emptied the row, and `needed` would
        // then still count the old one.
        rowWidth = row.isEmpty() ? size.width() : rowWidth + m_spacing + size.width();
        rowHeight = qMax(rowHeight, size.height());
        row.append({ item, size });
    }
    // The last row is still waiting here. No run gap follows it: two rows of 20 with a gap of 5
    // give 45 plus the margins.
    placeRow();
    return y - area.y() + margins.top() + margins.bottom();
}

}
