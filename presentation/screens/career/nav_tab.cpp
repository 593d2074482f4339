/*
 * Draws a tab as an icon beside its label and reports clicks with the tab's index. sizeHint and
 * paintEvent place things by the same measures, each multiplied by m_scale, and share labelFont,
 * so a change to one must be made in the other or the label no longer fits.
 */
#include "presentation/screens/career/nav_tab.h"

#include <QPainter>

#include <cmath>

#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_colors.h"

using namespace Qt::StringLiterals;

NavTab::NavTab(char16_t icon, int index, const QString& label, bool selected, QWidget* parent)
    : PaintedButton(label, parent)
    , m_icon(icon)
    , m_index(index)
    , m_selected(selected)
{
    setText(label);
    setObjectName(u"careerTab%1"_s.arg(index));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// updateGeometry makes the layout ask for sizeHint again, and update repaints even if the size
// comes out the same.
void NavTab::setScale(double scale)
{
    m_scale = scale;
    updateGeometry();
    update();
}

QFont NavTab::labelFont() const
{
    QFont font(u"Inter"_s);
    // Rounds to whole pixels, so a scale of 0.75 turns 10.5 into 11. The floor of 1 is there
    // because setPixelSize needs a size above zero.
    font.setPixelSize(qMax(1, int(std::lround(14 * m_scale))));
    font.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    return font;
}

QSize NavTab::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const double icon = 18 * m_scale;
    // At scale 1 this is 48 plus the text, so a label 40 wide asks for 88. A selected tab measures
    // its bold font.
    const double width = 12 * m_scale + icon + 6 * m_scale + metrics.horizontalAdvance(text()) + 12 * m_scale;
    const double height = qMax(icon, metrics.height()) + 16 * m_scale;
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void NavTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = kRadius * m_scale;
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(CareerColors::mint);
        p.drawRoundedRect(box, radius, radius);
    } else if (isHovered() || isDown()) {
        p.setPen(Qt::NoPen);
        // A press darkens the tab more than hovering does. A selected tab shows neither.
        p.setBrush(QColor(0, 0, 0, isDown() ? 22 : 12));
        p.drawRoundedRect(box, radius, radius);
    }
    const QColor color = m_selected ? CareerColors::mintText : CareerColors::grey;
    const double icon = 18 * m_scale;
    const QRectF iconRect(12 * m_scale, (height() - icon) / 2, icon, icon);
    platform::MaterialIcons::paint(p, iconRect, m_icon, icon, color);
    p.setFont(labelFont());
    p.setPen(color);
    // The rectangle runs past the right edge, which does no harm since the text is aligned to its
    // left.
    p.drawText(QRectF(iconRect.right() + 6 * m_scale, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (showsFocusRing())
        paintFocusRing(p, box, radius, CareerColors::teal);
}

NavTab* buildNavTab(char16_t icon, int index, const QString& label, std::function<void(int)> onTap, int selectedIndex)
{
    auto* tab = new NavTab(icon, index, label, index == selectedIndex);
    // An empty onTap is allowed and makes a click do nothing. The tab has no parent yet, so the
    // caller must give it one or own it.
    QObject::connect(tab, &QAbstractButton::clicked, tab, [onTap = std::move(onTap), index] {
        if (onTap)
            onTap(index);
    });
    return tab;
}
