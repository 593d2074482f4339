#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class GradientIcon;

// One item of the bottom bar: its icon over its label.
class BottomNavigationItem final : public QAbstractButton {
    Q_OBJECT
public:
    BottomNavigationItem(const QString& icon, const QString& label, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont labelFont() const;
    void placeIcon();

    GradientIcon* m_icon = nullptr;
    bool m_selected = false;
};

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
