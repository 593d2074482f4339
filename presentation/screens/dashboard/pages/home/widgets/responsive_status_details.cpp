/*
 * Keeps a fixed set of legend items in a grid that can change shape. The constructor creates one
 * item per legend entry, setRecord() later writes new data into those same items, and setCompact()
 * hands over to arrange(), which places them again without creating any.
 */
#include "presentation/screens/dashboard/pages/home/widgets/responsive_status_details.h"

#include <QGridLayout>

#include "presentation/screens/dashboard/pages/home/widgets/responsive_chart_data.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_legend_item.h"

ResponsiveStatusDetails::ResponsiveStatusDetails(
    const std::optional<DashboardModel>& record, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_compact(compact)
{
    setObjectName(QStringLiteral("attendanceLegend"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    for (const LegendData& entry : LegendData::fromRecord(record))
        m_items.append(new ResponsiveLegendItem(entry, compact, !compact, this));
    arrange();
}

void ResponsiveStatusDetails::setRecord(const std::optional<DashboardModel>& record)
{
    const QList<LegendData> entries = LegendData::fromRecord(record);
    // Stops at the shorter list, so an item without a matching entry keeps its earlier data.
    for (int i = 0; i < m_items.size() && i < entries.size(); ++i)
        m_items[i]->setData(entries[i]);
}

void ResponsiveStatusDetails::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    arrange();
}

void ResponsiveStatusDetails::arrange()
{
    for (ResponsiveLegendItem* item : std::as_const(m_items)) {
        m_grid->removeWidget(item);
        item->setCompact(m_compact, !m_compact);
    }
    // Stretch stays with a column after its items leave: going from four columns to two, columns 2
    // and 3 would still take a share of the width.
    for (int i = 0; i < 4; ++i) {
        m_grid->setRowStretch(i, 0);
        m_grid->setColumnStretch(i, 0);
    }
    const int columns = m_compact ? 4 : 2;
    for (int i = 0; i < m_items.size(); ++i)
        m_grid->addWidget(m_items[i], i / columns, i % columns);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    // Rounds the row count up: four items give (4 + 1) / 2 = 2 rows in two columns and (4 + 3) / 4
    // = 1 row in four.
    for (int r = 0; r < (int(m_items.size()) + columns - 1) / columns; ++r)
        m_grid->setRowStretch(r, 1);
    m_grid->setHorizontalSpacing(m_compact ? 4 : 12);
    m_grid->setVerticalSpacing(8);
}
