#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/models/dashboard_model.h"

namespace platform {
class DoughnutChart;
}

// The home attendance chart: a doughnut of the four overall totals with the share of present and
// excused classes in a white disc at its centre, and "Overall" under it where there is room.
class ResponsiveBarChart final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCaptionMinWidth = 121; // narrower charts show the number alone
    static inline const QString captionText = QStringLiteral("Overall");

    explicit ResponsiveBarChart(const std::optional<DashboardModel>& record, QWidget* parent = nullptr);

    void setRecord(const std::optional<DashboardModel>& record);
    platform::DoughnutChart* chart() const { return m_chart; }
    // The centre's text ("90%") and whether the caption shows at the current width.
    QString centreText() const;
    bool showsCaption() const { return width() >= kCaptionMinWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class CentreDisc;

    platform::DoughnutChart* m_chart = nullptr;
    CentreDisc* m_disc = nullptr;
    int m_centreValue = 0;
};
