#pragma once

#include <QWidget>

class DashboardProvider;
class HomeProvider;
class QBoxLayout;
class QFrame;
class QStackedLayout;
class ResponsiveBarChart;
class ResponsiveStatusDetails;
class ShimmerPlaceholder;

// The content of the home "Attendance" card: while the home data load, a shimmering box; then the
// doughnut of the overall attendance beside its legend (under it where the card is narrow). A
// click anywhere opens the attendance page.
class AttendanceWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelowWidth = 350;

    explicit AttendanceWidget(QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }
    bool isShowingPlaceholder() const;
    ResponsiveBarChart* chart() const { return m_chart; }
    ResponsiveStatusDetails* legend() const { return m_legend; }
    ShimmerPlaceholder* placeholder() const { return m_placeholder; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void applyLayout();

    DashboardProvider& m_dashboard;
    HomeProvider& m_home;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    ShimmerPlaceholder* m_placeholder = nullptr;
    QWidget* m_content = nullptr;
    QBoxLayout* m_row = nullptr;
    ResponsiveBarChart* m_chart = nullptr;
    QFrame* m_divider = nullptr;
    ResponsiveStatusDetails* m_legend = nullptr;
    bool m_compact = false;
};
