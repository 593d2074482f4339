#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/models/attendance.h"
#include "presentation/screens/dashboard/pages/attendance/chart_data.h"

class AttendanceProvider;
class QLabel;
class QStackedWidget;

namespace platform {
class DoughnutChart;
}

// The doughnut of the four shares with the attended share (present and excused) in its hole.
class BarChartSection final : public QWidget {
    Q_OBJECT
public:
    explicit BarChartSection(QWidget* parent = nullptr);

    void setData(const std::optional<Attendance>& attendance, const std::optional<QString>& subject);
    const QList<ChartData>& slices() const { return m_slices; }
    QString centreText() const;
    platform::DoughnutChart* chart() const { return m_chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::DoughnutChart* m_chart = nullptr;
    QLabel* m_centre = nullptr;
    QList<ChartData> m_slices;
};

// A narrow bar in a slice's colour beside its label and, under the label, its whole percentage.
class LegendItem final : public QWidget {
    Q_OBJECT
public:
    LegendItem(const QColor& color, const QString& label, int value, QWidget* parent = nullptr);

    void setValue(const QColor& color, const QString& label, int value);
    QString label() const { return m_label; }
    QString valueText() const { return QString::number(m_value) + u'%'; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_label;
    int m_value = 0;
};

// The legend: Present and Absent in the first row, Excused and Bunk in the second.
class StatusDetailsSection final : public QWidget {
    Q_OBJECT
public:
    explicit StatusDetailsSection(QWidget* parent = nullptr);

    void setData(const std::optional<Attendance>& attendance, const std::optional<QString>& subject);
    const QList<LegendItem*>& items() const { return m_items; }

    // "84.5%" → 84.5: every "%" removed, the rest read as a number (spaces around it allowed);
    // 0 for none or a text that does not read.
    static double convertPercentageString(const std::optional<QString>& text);

private:
    QList<LegendItem*> m_items;
};

// The grey box that stands for the chart while the summary loads.
class PlaceholderWidget final : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderWidget(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// The white panel over the records: the chart and the legend, a shimmer while loading.
class AttendanceHeader final : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceHeader(AttendanceProvider& provider, QWidget* parent = nullptr);

    BarChartSection* chartSection() const { return m_chart; }
    StatusDetailsSection* legend() const { return m_legend; }
    bool showsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AttendanceProvider& m_provider;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_placeholder = nullptr;
    QWidget* m_row = nullptr;
    BarChartSection* m_chart = nullptr;
    StatusDetailsSection* m_legend = nullptr;
};
