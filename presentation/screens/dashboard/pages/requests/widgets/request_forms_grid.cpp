/*
 * Places child widgets in rows of equal cells without a QLayout. The number of columns comes from
 * the window's width but the cell size from the grid's own, so a change of either needs a new
 * placement: a resize brings it by itself, and relayout covers the rest. The height reported to
 * the parent uses the same cell size as the placement.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/request_forms_grid.h"

#include <cmath>

#include "platform/ui/screen_util.h"

using namespace Qt::StringLiterals;

int RequestFormsGrid::columnsFor(double windowWidth)
{
    if (windowWidth > 1200)
        return 4;
    if (windowWidth > 900)
        return 3;
    if (windowWidth > 600)
        return 2;
    return 1;
}

RequestFormsGrid::RequestFormsGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"requestFormsGrid"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RequestFormsGrid::setCells(const QList<QWidget*>& cells)
{
    // A cell deleted elsewhere has become null here, and deleting null does nothing. The new list
    // must not contain a cell still held, since it would be deleted before being added.
    for (const QPointer<QWidget>& cell : std::as_const(m_cells))
        delete cell.data();
    m_cells.clear();
    for (QWidget* cell : cells) {
        cell->setParent(this);
        m_cells.append(cell);
        // A child added to a parent already on screen stays hidden until it is shown.
        cell->show();
    }
    relayout();
}

QList<QWidget*> RequestFormsGrid::cells() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& cell : m_cells)
        if (cell)
            list.append(cell);
    return list;
}

int RequestFormsGrid::columns() const
{
    return columnsFor(platform::MediaQuery::of().size.width());
}

QSize RequestFormsGrid::cellSize(int width) const
{
    const int n = columns();
    // Two columns in 644 pixels: (644 - 22) / 2 = 311 wide and 311 / 1.3, rounded to 239, high.
    const double cell = qMax(1.0, double(width - (n - 1) * kSpacing) / n);
    return { int(std::floor(cell)), int(std::lround(cell / kAspectRatio)) };
}

int RequestFormsGrid::heightForWidth(int width) const
{
    const qsizetype count = cells().size();
    if (count == 0)
        return 0;
    // Rounds up, so a part-filled last row counts: 5 cells in 2 columns make 3 rows with 2 gaps.
    const int rows = int((count + columns() - 1) / columns());
    return rows * cellSize(width).height() + (rows - 1) * kSpacing;
}

QSize RequestFormsGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : 600;
    return { w, heightForWidth(w) };
}

QSize RequestFormsGrid::minimumSizeHint() const
{
    return { 0, 0 };
}

void RequestFormsGrid::relayout()
{
    updateGeometry();
    place();
}

void RequestFormsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void RequestFormsGrid::place()
{
    const int n = columns();
    const QSize cell = cellSize(width());
    const QList<QWidget*> list = cells();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const int row = int(i / n);
        const int column = int(i % n);
        list.at(i)->setGeometry(
            column * (cell.width() + kSpacing), row * (cell.height() + kSpacing), cell.width(), cell.height());
    }
}
