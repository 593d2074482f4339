/*
 * Draws a pressable menu row and runs its action from mouse or keyboard. The title is a child
 * label placed by the layout, while the circles, the icon and the arrow are painted directly, so
 * the layout margins must leave room for what paintEvent() draws; both use the same constants.
 * Mouse input runs the action on release, keys run it on press, and both call a copy of the stored
 * function.
 */
#include "presentation/screens/dashboard/pages/profile/profile_menu_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "app/constants/app_assets.h"
#include "app/constants/app_colors.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
// Plain pixel sizes that don't follow the screen metrics; applyMetrics() restyles only the title.
constexpr int kIconCircle = 50;
constexpr int kArrowCircle = 40;
constexpr int kArrowSize = 25;
constexpr int kIconSize = 24;
constexpr int kPaddingH = 16;
constexpr int kPaddingV = 8;
}

ProfileMenuWidget::ProfileMenuWidget(
    const QString& title, char16_t icon, std::function<void()> onPress, bool showArrow, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_icon(icon)
    , m_onPress(std::move(onPress))
    , m_showArrow(showArrow)
{
    setObjectName(u"profileMenuWidget"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The visible text belongs to the child label, so the focusable row needs the name itself for
    // screen readers.
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    // Keeps the title clear of the painted parts: 16 + 50 + 16 = 82 pixels on the left, and 16 +
    // 40 + 8 = 64 on the right with an arrow or 16 without.
    row->setContentsMargins(
        kPaddingH + kIconCircle + 16, kPaddingV, kPaddingH + (showArrow ? kArrowCircle + 8 : 0), kPaddingV);
    m_label = new QLabel(title, this);
    m_label->setObjectName(u"profileMenuTitle"_s);
    row->addWidget(m_label, 1);
    // The circle plus its padding, 50 + 2 * 8 = 66 pixels, so the circle is never cut off when the
    // title is low.
    setMinimumHeight(kIconCircle + 2 * kPaddingV);
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &ProfileMenuWidget::applyMetrics);
    applyMetrics();
}

// Delegates with glyph 0 and adds the picture afterwards. paintEvent() decides by m_svg and not by
// the glyph, so setting the renderer is what selects the picture. The row owns it as its Qt
// parent.
ProfileMenuWidget::ProfileMenuWidget(
    const QString& title, const QString& svgIcon, std::function<void()> onPress, bool showArrow, QWidget* parent)
    : ProfileMenuWidget(title, char16_t(0), std::move(onPress), showArrow, parent)
{
    m_svgIcon = svgIcon;
    m_svg = new QSvgRenderer(AppAssets::path(svgIcon), this);
}

QWidget* ProfileMenuWidget::divider(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    // 7 above, 1 for the line and 8 below make the 16 pixels.
    layout->setContentsMargins(0, 7, 0, 8);
    auto* line = new QFrame(holder);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: %1;"_s.arg(AppColors::dividerColor.name()));
    layout->addWidget(line);
    holder->setObjectName(u"divider"_s);
    return holder;
}

void ProfileMenuWidget::applyMetrics()
{
    CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 11).applyTo(m_label);
}

void ProfileMenuWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A press tints the row twice as strongly as focus does (alpha 20 against 10) and wins when
    // both apply. QWidget repaints by itself when focus changes; the press handlers have to call
    // update().
    if (m_pressed || hasFocus())
        p.fillRect(rect(), QColor(0, 0, 0, m_pressed ? 20 : 10));
    p.setPen(Qt::NoPen);
    // Centred vertically: in a row 66 high the circle starts at y = 8 and covers x from 16 to 66.
    // The 24-pixel picture then has its corner at (29, 21).
    const QRectF icon(kPaddingH, (height() - kIconCircle) / 2.0, kIconCircle, kIconCircle);
    p.setBrush(AppColors::primaryColor);
    p.drawEllipse(icon);
    if (m_svg)
        m_svg->render(
            &p, QRectF(icon.center() - QPointF(kIconSize / 2.0, kIconSize / 2.0), QSizeF(kIconSize, kIconSize)));
    else
        platform::MaterialIcons::paint(p, icon, m_icon, kIconSize, Qt::white);
    if (m_showArrow) {
        // In a row 300 wide the circle covers x from 244 to 284. The title's area ends at 236,
        // which leaves the 8-pixel gap set in the margins.
        const QRectF arrow(
            width() - kPaddingH - kArrowCircle, (height() - kArrowCircle) / 2.0, kArrowCircle, kArrowCircle);
        QColor grey = platform::MaterialColors::grey.color();
        grey.setAlphaF(0.1f);
        p.setBrush(grey);
        p.drawEllipse(arrow);
        platform::MaterialIcons::paint(
            p, arrow, platform::MaterialIcons::arrowForward, kArrowSize, AppColors::primaryColor);
    }
}

void ProfileMenuWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The base class isn't called here: it would ignore the event, and the release would then go
    // to a parent instead of this row.
    m_pressed = true;
    update();
}

void ProfileMenuWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // The pressed state is cleared and the repaint requested before the action runs, because no
    // member may be touched once the action has possibly deleted the row.
    m_pressed = false;
    update();
    // Releasing outside the row cancels the press. A row without an action still shows the tint
    // but does nothing.
    if (rect().contains(event->position().toPoint()) && m_onPress) {
        const std::function<void()> action = m_onPress; // the action may close the page and this row
        action();
    }
}

void ProfileMenuWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_onPress) {
        // Copied for the same reason as in the mouse handler, and the return right after the call
        // keeps the row untouched. Without an action these keys go on to the base class.
        const std::function<void()> action = m_onPress;
        action();
        return;
    }
    QWidget::keyPressEvent(event);
}
