/*
 * Paints the button in layers: gradient, a white veil for hover or press, the icon and label
 * centred as one group, and the focus ring on top. The size configuration affects only the icon
 * and the text; the height is fixed.
 */
#include "presentation/screens/dashboard/widgets/drawer_logout_button.h"

#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qreal kRadius = 12;
constexpr int kGap = 10; // between the icon and the label
}

DrawerLogoutButton::DrawerLogoutButton(const DrawerSizeConfig& size, QWidget* parent)
    : PaintedButton(u"Logout"_s, parent)
    , m_size(size)
{
    setObjectName(u"drawerLogout"_s);
    setFixedHeight(kHeight);
}

void DrawerLogoutButton::applySize(const DrawerSizeConfig& size)
{
    m_size = size;
    // A repaint is enough, since the height does not depend on the configuration.
    update();
}

void DrawerLogoutButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(path, DashboardStyle::blueGradient(r));
    // A press takes precedence over hover and gets the stronger veil.
    if (isHovered() || isDown())
        p.fillPath(path, DashboardStyle::translucentWhite(isDown() ? 50 : 30));
    const QColor white = AppColors::white;
    const int iconSize = m_size.itemFontSize + 20;
    const QFont font = CustomTextWidget::bodyTextMedium(white, m_size.itemFontSize).font();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Centres icon, gap and label together: in a width of 240, an icon of 34, a gap of 10 and a
    // text of 50 make 94, so the icon starts at 73.
    const double x = (width() - (iconSize + kGap + textWidth)) / 2.0;
    platform::MaterialIcons::paint(p, QRectF(x, (height() - iconSize) / 2.0, iconSize, iconSize),
        platform::MaterialIcons::logout, iconSize, white);
    p.setFont(font);
    p.setPen(white);
    // The 2 extra pixels keep a glyph that reaches past its advance from being clipped.
    p.drawText(QRectF(x + iconSize + kGap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (showsFocusRing())
        paintFocusRing(p, r, kRadius, white);
}
