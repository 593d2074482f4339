#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>

#include "platform/widgets/painted_button.h"

// One tab of the career page's top bar: icon and label side by side on a rounded rectangle,
// highlighted when selected. Its sizes follow a scale factor, so that the bar shrinks as a whole.
class NavTab final : public platform::PaintedButton {
    Q_OBJECT
public:
    NavTab(char16_t icon, int index, const QString& label, bool selected, QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    void setScale(double scale);
    QSize sizeHint() const override;

    static constexpr double kRadius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    char16_t m_icon;
    int m_index;
    bool m_selected;
    double m_scale = 1.0;
};

// The tab control of the top bar; a tap calls `onTap` with the tab's index.
NavTab* buildNavTab(char16_t icon, int index, const QString& label, std::function<void(int)> onTap, int selectedIndex);
