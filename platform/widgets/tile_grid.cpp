/*
 * Lays out child widgets in rows and columns without a QLayout. tileWidth() and rowHeights() do
 * the arithmetic for a given width; heightForWidth() adds the rows up for the parent's layout, and
 * place() uses the same numbers to position the tiles, so the reported and the real height agree.
 * Changes to the settings and new tiles trigger both a new size request and a new placement.
 */
#include "platform/widgets/tile_grid.h"

#include <QEvent>

#include <cmath>

namespace platform {

TileGrid::TileGrid(int columns, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_columns(qMax(1, columns))
    , m_spacing(qMax(0, spacing))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::setColumns(int columns)
{
    // At least one column is needed, because the width and row calculations divide by this number.
    m_columns = qMax(1, columns);
    updateGeometry();
    place();
}

void TileGrid::setSpacing(int spacing)
{
    m_spacing = qMax(0, spacing);
    updateGeometry();
    // The grid's own size may stay the same, in which case no resize event would move the tiles.
    place();
}

void TileGrid::setAspect(double heightOverWidth)
{
    // With an aspect of 0 the rows are just as high as their tiles ask.
    m_aspect = qMax(0.0, heightOverWidth);
    updateGeometry();
    place();
}

void TileGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    // setParent() hides a widget, so the tile has to be shown again.
    tile->show();
    updateGeometry();
    place();
}

void TileGrid::clear()
{
    for (QWidget* tile : std::as_const(m_tiles)) {
        // Deletion waits for the event loop, so the tile is hidden now; dropping it from the list
        // keeps later placements from touching it.
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    updateGeometry();
}

int TileGrid::tileWidth(int width) const
{
    // A width of 320 with 3 columns and gaps of 10 gives (320 - 20) / 3 = 100. At 322 the result
    // is still 100, and the 2 pixels left over stay free at the right.
    return qMax(1, (width - (m_columns - 1) * m_spacing) / m_columns);
}

QList<int> TileGrid::rowHeights(int width) const
{
    const int tile = tileWidth(width);
    const int least = int(std::lround(tile * m_aspect));
    QList<int> rows;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        // The first tile of a row opens it at the least height, and each tile may then raise it.
        // With 100 wide tiles and an aspect of 1.5 that least height is 150.
        if (i % m_columns == 0)
            rows.append(least);
        const QWidget* w = m_tiles[i];
        const int wanted = w->hasHeightForWidth() ? w->heightForWidth(tile) : w->minimumSizeHint().height();
        rows.last() = qMax(rows.last(), wanted);
    }
    return rows;
}

int TileGrid::heightForWidth(int width) const
{
    // A grid put away (a state of a stack that shows another) takes no room: the stack asks each
    // of its widgets, shown or not, and would be as high as the highest.
    if (isHidden())
        return 0;
    const QList<int> rows = rowHeights(width);
    int height = 0;
    for (int row : rows)
        height += row;
    // Gaps lie between rows only: heights of 150 and 180 with a gap of 10 give 340. With no tiles
    // the bound keeps the gap count from being -1.
    return height + int(qMax<qsizetype>(0, rows.size() - 1)) * m_spacing;
}

QSize TileGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : 800;
    return { w, heightForWidth(w) };
}

void TileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool TileGrid::event(QEvent* event)
{
    // A tile whose content changed asks again for its height.
    if (event->type() == QEvent::LayoutRequest) {
        // Having no QLayout, the grid must answer this request itself, both to its parent and to
        // its tiles.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void TileGrid::place()
{
    const int tile = tileWidth(width());
    const QList<int> rows = rowHeights(width());
    int y = 0;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const qsizetype row = i / m_columns;
        const int column = int(i % m_columns);
        // Entering a new row moves y down by the height of the row before it and one gap.
        if (column == 0 && row > 0)
            y += rows[row - 1] + m_spacing;
        // Tiles are stretched to the full row height. With 3 columns, width 100 and gap 10, index
        // 4 falls in row 1, column 1, at x 110.
        m_tiles[i]->setGeometry(column * (tile + m_spacing), y, tile, rows[row]);
    }
}

}
