#pragma once

#include <QList>
#include <QWidget>

#include "presentation/screens/dashboard/widgets/bottom_navigation_item.h"

// The bar of the four dashboard tabs at the foot of the dashboard; the selected one is
// DashboardProvider::selectedIndex, and a tap selects another.
class DashboardBottomNavigationBar final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardBottomNavigationBar(QWidget* parent = nullptr);

    QList<BottomNavigationItem*> items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QList<BottomNavigationItem*> m_items;
};
