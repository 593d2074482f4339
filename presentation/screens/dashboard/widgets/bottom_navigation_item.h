#pragma once

#include <QString>

#include "platform/widgets/painted_button.h"

class GradientIcon;

// One item of the dashboard's bottom bar: its icon over its label. The selected item sits on a
// pill; the pill marks the selected tab only, whatever has the keyboard focus.
class BottomNavigationItem final : public platform::PaintedButton {
    Q_OBJECT
public:
    BottomNavigationItem(const QString& icon, const QString& label, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Where the pill is drawn.
    QRectF pillRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMetrics();
    void placeIcon();
    int iconHeight() const;

    GradientIcon* m_icon = nullptr;
    bool m_selected = false;
};
