#pragma once

#include <QWidget>

#include "presentation/screens/dashboard/pages/home/widgets/responsive_chart_data.h"

// One entry of the home attendance legend: a rounded bar in the entry's colour beside its label
// (shrunk to fit) and its percentage. The standard legend has tall, narrow bars; the compact one
// short, wide bars and slightly smaller texts.
class ResponsiveLegendItem final : public QWidget {
    Q_OBJECT
public:
    ResponsiveLegendItem(const LegendData& data, bool compact, bool tallBar, QWidget* parent = nullptr);

    void setData(const LegendData& data);
    void setCompact(bool compact, bool tallBar);
    const LegendData& data() const { return m_data; }
    QString valueText() const { return QString::number(m_data.value) + u'%'; }
    bool isCompact() const { return m_compact; }
    // The bar's size in pixels.
    QSizeF barSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LegendData m_data;
    bool m_compact = false;
    bool m_tallBar = true;
};
