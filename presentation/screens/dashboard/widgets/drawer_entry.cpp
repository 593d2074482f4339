/*
 * Paints one drawer row by hand and lets a single number, m_highlight from 0 to 1, drive its
 * background, border, shadow, label colour and arrow. Pointer events do not change that number
 * here: they only report the row's index to the drawer, and the look changes when setHighlighted
 * is called. That call either jumps to the new value or starts the animation, whose ticks write
 * m_highlight and repaint. The icon is a child widget, so a new size, a resize of the row and a
 * resize of the icon itself each lead to placeIcon.
 */
#include "presentation/screens/dashboard/widgets/drawer_entry.h"

#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "app/constants/app_colors.h"
#include "presentation/widgets/gradient_icon.h"
#include "platform/ui/navigator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/dashboard_style.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kHoverMs = 200;
constexpr int kMarginX = 10; // between the drawer's edge and the highlight
constexpr int kMarginY = 3;
constexpr int kPadding = 8; // between the highlight's edge and the icon box
constexpr qreal kRadius = 12;
constexpr double kArrowSize = 14;
}

DrawerEntry::DrawerEntry(
    int index, const DrawerItem& item, const DrawerSizeConfig& size, DashboardDrawer* drawer, QWidget* parent)
    : PaintedButton(item.label, parent)
    , m_index(index)
    , m_item(item)
    , m_size(size)
    , m_drawer(drawer)
{
    // The index makes the object name distinct per row, for example drawerEntry2 for index 2.
    setObjectName(u"drawerEntry"_s + QString::number(index));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kHoverMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation tick stores the value and asks for a repaint; paintEvent reads nothing from
    // the animation itself.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlight = v.toDouble();
        update();
    });
    // m_size already equals size here, yet the icon is still built because m_icon is null.
    // placeIcon uses m_icon without a check, so the icon has to exist before the first resize
    // event.
    applySize(size);
}

void DrawerEntry::applySize(const DrawerSizeConfig& size)
{
    // Compared before m_size is overwritten; afterwards the two sizes would always be equal and
    // the icon would keep its old size.
    const bool newIcon = !m_icon || size.itemIconSize != m_size.itemIconSize;
    m_size = size;
    if (newIcon) {
        if (m_icon) {
            m_icon->removeEventFilter(this);
            // deleteLater only runs once control is back in the event loop, so the old icon is
            // hidden now or it could show together with its successor.
            m_icon->hide();
            m_icon->deleteLater();
        }
        m_icon = new GradientIcon(m_item.icon, size.itemIconSize, DashboardStyle::whiteGradient(), this);
        // Presses on the picture go through to the row, which is the actual button.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->installEventFilter(this); // it resizes itself when the window's scale changes
        // A child created after its parent is already on screen stays hidden until it is shown
        // explicitly.
        m_icon->show();
    }
    updateGeometry();
    placeIcon();
    update();
}

QSize DrawerEntry::sizeHint() const
{
    // The height is the icon box plus padding and margin above and below: a box of 40 gives 40 + 2
    // * (3 + 8) = 62.
    return QSize(m_size.drawerWidth, m_size.itemIconBoxSize + 2 * (kMarginY + kPadding));
}

void DrawerEntry::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    // Records the goal at once, while m_highlight may still be on its way to it.
    m_highlighted = highlighted;
    m_animation->stop();
    const double target = highlighted ? 1.0 : 0.0;
    if (!platform::Navigator::animationsEnabled()) {
        m_highlight = target;
        update();
        return;
    }
    // Starts from the present value, not from the opposite end: a row left at 0.4 fades from 0.4
    // back to 0 without a jump.
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(target);
    m_animation->start();
}

QRectF DrawerEntry::boxRect() const
{
    // Centred vertically, at a fixed distance from the left: a box of 40 in a row 62 high lies at
    // x 18, y 11.
    const double box = m_size.itemIconBoxSize;
    return QRectF(kMarginX + kPadding, (height() - box) / 2.0, box, box);
}

void DrawerEntry::resizeEvent(QResizeEvent* event)
{
    PaintedButton::resizeEvent(event);
    placeIcon();
}

bool DrawerEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_icon && event->type() == QEvent::Resize)
        placeIcon();
    return PaintedButton::eventFilter(watched, event);
}

void DrawerEntry::placeIcon()
{
    // The icon's own box may be wider or higher than the entry's box: it is centred on it and the
    // entry shows only what falls inside the box.
    const QPointF centre = boxRect().center();
    // The icon's top left corner may lie outside the box: an icon 48 wide centred on x 38 starts
    // at 14, while a box of 40 starts at 18.
    m_icon->move(
        int(std::lround(centre.x() - m_icon->width() / 2.0)), int(std::lround(centre.y() - m_icon->height() / 2.0)));
    const QRect box = boxRect().toAlignedRect();
    // A mask is in the icon's own coordinates, so it is worked out after the move. With the icon
    // at x 14 and the box at 18, the visible part begins at 4.
    m_icon->setMask(QRegion(box.translated(-m_icon->pos())));
}

void DrawerEntry::enterEvent(QEnterEvent* event)
{
    PaintedButton::enterEvent(event);
    // m_drawer is a QPointer and turns null when the drawer is destroyed, hence the check.
    if (m_drawer)
        m_drawer->setHoveredIndex(m_index);
}

void DrawerEntry::leaveEvent(QEvent* event)
{
    PaintedButton::leaveEvent(event);
    // Clears the hover only while it still belongs to this row. If another row has already
    // reported itself, clearing here would wipe out its index.
    if (m_drawer && m_drawer->hoveredIndex() == m_index)
        m_drawer->setHoveredIndex(std::nullopt);
}

void DrawerEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_highlight;
    const QRectF row = QRectF(rect()).adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);

    // The highlight: a faint dark blue background and border.
    if (t > 0) {
        QColor fill = AppColors::darkBlue;
        fill.setAlphaF(0.06 * t);
        QColor border = AppColors::darkBlue;
        border.setAlphaF(0.18 * t);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half pixel inset puts the one pixel border on whole pixels and keeps it inside the
        // row.
        p.drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    if (showsFocusRing())
        paintFocusRing(p, row, kRadius, AppColors::primaryColor);

    // The icon box: the gradient at 80 % at rest, full and with a shadow when highlighted.
    const QRectF box = boxRect();
    const qreal radius = box.width() * 0.22;
    if (t > 0) {
        // Three translucent shapes, the largest first, overlap into a soft shadow that is darkest
        // near the box. For i = 3 the shape reaches 3 px out at the sides and 6.5 px below, for i
        // = 1 only 1 px and 3.5 px.
        for (int i = 3; i >= 1; --i) {
            QColor shadow = AppColors::darkBlue;
            shadow.setAlphaF(0.07 * t);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawRoundedRect(box.adjusted(-i, 2 + i * 0.5, i, 2 + i * 1.5), radius + i, radius + i);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(DashboardStyle::darkGradient(box, 0.8 + 0.2 * t));
    p.drawRoundedRect(box, radius, radius);

    // The label, dark blue when highlighted.
    const QColor rest = AppColors::primaryColor;
    const QColor lit = AppColors::darkBlue;
    // Blends each channel linearly: t = 0 gives the resting colour, t = 1 the highlighted one.
    const QColor color = QColor::fromRgbF(rest.redF() + (lit.redF() - rest.redF()) * t,
        rest.greenF() + (lit.greenF() - rest.greenF()) * t, rest.blueF() + (lit.blueF() - rest.blueF()) * t);
    const QFont font = CustomTextWidget::bodyTextMedium(color, m_size.itemFontSize).font();
    const double textLeft = box.right() + 14;
    // Room for the arrow is kept even at rest, so the label is cut at the same place and does not
    // shift while the highlight fades in.
    const double textRight = row.right() - kPadding - kArrowSize - 6;
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(textLeft, 0, textRight - textLeft, height()), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRight - textLeft)));

    // The forward arrow of the highlighted entry.
    if (t > 0) {
        QColor arrow = AppColors::darkBlue;
        arrow.setAlphaF(t);
        // The arrow slides in as it fades: it starts 4 px left of its final place and reaches it
        // at t = 1.
        platform::MaterialIcons::paint(p,
            QRectF(row.right() - kPadding - kArrowSize - 4 * (1 - t), (height() - kArrowSize) / 2.0, kArrowSize,
                kArrowSize),
            platform::MaterialIcons::arrowForwardIos, kArrowSize, arrow);
    }
}
