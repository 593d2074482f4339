#pragma once

#include <QList>
#include <QWidget>

#include <optional>

#include "core/models/dashboard_model.h"

class QGridLayout;
class ResponsiveLegendItem;

// The home attendance legend: the four states with their whole percentages. Standard: two rows
// (Present and Absent, then Excused and Bunk), each entry half its row; compact: one row of four.
class ResponsiveStatusDetails final : public QWidget {
    Q_OBJECT
public:
    ResponsiveStatusDetails(const std::optional<DashboardModel>& record, bool compact, QWidget* parent = nullptr);

    void setRecord(const std::optional<DashboardModel>& record);
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    const QList<ResponsiveLegendItem*>& items() const { return m_items; }

private:
    void arrange();

    QGridLayout* m_grid = nullptr;
    QList<ResponsiveLegendItem*> m_items;
    bool m_compact = false;
};
