/*
 * Paints a tick box and joins it with a label into a row that reports its changes to a
 * CheckboxProvider. The row holds the value in m_value and the indicator mirrors it; setValue()
 * moves both together, whether the owner calls it or a click does through onToggled(). A click
 * updates the row first, then the provider, then the callback. Gap and label style are set again
 * whenever the screen metrics change.
 */
#include "presentation/widgets/custom_check_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "app/providers/checkbox_provider.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/responsive_dimension.h"

namespace {
constexpr double kScale = 1.5;
// 18 * 1.5 = 27 pixels.
constexpr double kBoxSize = 18 * kScale;
}

CheckBoxIndicator::CheckBoxIndicator(const QString& label, QWidget* parent)
    : PaintedButton(label, parent)
{
    setObjectName(QStringLiteral("checkBoxIndicator"));
    setCheckable(true);
    setFixedSize(sizeHint());
}

QSize CheckBoxIndicator::sizeHint() const
{
    // 27 + 6 = 33: three pixels on each side of the box, which the focus ring in paintEvent()
    // needs.
    const int side = int(kBoxSize) + 6;
    return QSize(side, side);
}

void CheckBoxIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = 2 * kScale;
    QRectF box((width() - kBoxSize) / 2, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    const double radius = 6;
    if (showsFocusRing())
        paintFocusRing(p, box.adjusted(-3, -3, 3, 3), radius + 3, AppColors::primaryColor);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::primaryColor);
        p.drawRoundedRect(box, radius, radius);
        // The points are fractions of the box, so the tick scales with it: its lowest point lies
        // 11.61 pixels across and 18.9 down in a box of 27.
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
        p.setPen(QPen(AppColors::white, border, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(AppColors::txtBtnColor, border));
        p.setBrush(AppColors::white);
        // A pen is centred on its path, so the path is drawn in by half the border, 1.5 pixels.
        // The outer edge then matches the ticked box, which is filled without a pen.
        p.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
    }
}

CustomCheckBox::CustomCheckBox(const QString& checkboxKey, const QString& label, bool value,
    std::function<void(bool)> onChanged, CheckboxProvider* checkboxes, QWidget* parent)
    : QWidget(parent)
    , m_key(checkboxKey)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
    , m_checkboxes(checkboxes)
{
    setObjectName(QStringLiteral("customCheckBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The tick box takes the focus and is what a screen reader names: it carries the label's text.
    m_box = new CheckBoxIndicator(QString(label).replace(u'\n', u' '), this);
    m_box->setChecked(value);
    row->addWidget(m_box);
    m_gap = new QWidget(this);
    row->addWidget(m_gap);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("checkBoxLabel"));
    row->addWidget(m_label, 1);
    // The box shows the value it was given; a press asks for the other one.
    connect(m_box, &QAbstractButton::clicked, this, &CustomCheckBox::onToggled);
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &CustomCheckBox::applyMetrics);
    // The signal comes only on a change, so the first gap width and label style are set here.
    applyMetrics();
}

// setChecked() does not emit clicked(), the signal onToggled() listens to, so setting the value
// from outside reaches neither the provider nor the callback.
void CustomCheckBox::setValue(bool value)
{
    m_value = value;
    m_box->setChecked(value);
}

void CustomCheckBox::applyMetrics()
{
    m_gap->setFixedWidth(int(getResponsiveDimension(10)));
    CustomTextWidget::bodyTextNormal(AppColors::txtBtnColor).applyTo(m_label);
}

void CustomCheckBox::onToggled()
{
    // The new value comes from m_value, not from the indicator, which the click has already
    // flipped. With m_value false, the box is ticked by now and setValue(true) brings the two into
    // step.
    const bool value = !m_value;
    setValue(value);
    // Copies: a listener of the provider may rebuild the page and delete this box.
    const std::function<void(bool)> onChanged = m_onChanged;
    // Without a provider of its own, the row uses the registry's, looked up at each press.
    CheckboxProvider& checkboxes = m_checkboxes ? *m_checkboxes : AppProvider::registry().of<CheckboxProvider>();
    checkboxes.toggleCheckbox(m_key, value);
    if (value && onChanged)
        onChanged(true);
}
