#pragma once

#include <QPointer>

#include "platform/widgets/painted_button.h"
#include "presentation/screens/dashboard/widgets/drawer_item.h"
#include "presentation/screens/dashboard/widgets/drawer_size_config.h"

class DashboardDrawer;
class GradientIcon;
class QVariantAnimation;

// One drawer entry on screen: the icon in its gradient box and the label; highlighted while the
// pointer is over it.
class DrawerEntry final : public platform::PaintedButton {
    Q_OBJECT
public:
    DrawerEntry(
        int index, const DrawerItem& item, const DrawerSizeConfig& size, DashboardDrawer* drawer, QWidget* parent);

    int index() const { return m_index; }
    const DrawerItem& item() const { return m_item; }
    // Highlighted (or on its way there).
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // How far the highlight has come, 0 to 1.
    double highlight() const { return m_highlight; }
    void applySize(const DrawerSizeConfig& size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF boxRect() const;
    void placeIcon();

    int m_index;
    DrawerItem m_item;
    DrawerSizeConfig m_size;
    QPointer<DashboardDrawer> m_drawer;
    GradientIcon* m_icon = nullptr;
    QVariantAnimation* m_animation = nullptr;
    bool m_highlighted = false;
    double m_highlight = 0;
};
