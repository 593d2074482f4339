#include "presentation/widgets/custom_check_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/login_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/checkbox_provider.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/responsive_dimension.h"

namespace {
constexpr double kScale = 1.5;
constexpr double kBoxSize = 18 * kScale;
}

CheckBoxIndicator::CheckBoxIndicator(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("checkBoxIndicator"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize CheckBoxIndicator::sizeHint() const
{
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
    if (hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(
            QColor(AppColors::primaryColor.red(), AppColors::primaryColor.green(), AppColors::primaryColor.blue(), 40));
        p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::primaryColor);
        p.drawRoundedRect(box, radius, radius);
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
        p.setPen(QPen(Qt::white, border, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(AppColors::txtBtnColor, border));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
    }
}

CustomCheckBox::CustomCheckBox(const QString& checkboxKey, const QString& label, bool value,
    std::function<void(bool)> onChanged, CheckboxProvider* checkboxes, LoginProvider* login, QWidget* parent)
    : QWidget(parent)
    , m_key(checkboxKey)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
    , m_checkboxes(checkboxes)
    , m_login(login)
{
    setObjectName(QStringLiteral("customCheckBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_box = new CheckBoxIndicator(this);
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
    applyMetrics();
}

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
    const bool value = !m_value;
    setValue(value);
    // Copies: a listener of the providers may rebuild the page and delete this box.
    const QString key = m_key;
    const std::function<void(bool)> onChanged = m_onChanged;
    QPointer<LoginProvider> loginProvider = m_login;
    CheckboxProvider& checkboxes = m_checkboxes ? *m_checkboxes : AppProvider::registry().of<CheckboxProvider>();
    checkboxes.toggleCheckbox(key, value);
    // Only the login page's box is Remember Me; the policy boxes just record their tick.
    if (key == loginKey) {
        LoginProvider& login = loginProvider ? *loginProvider : AppProvider::registry().of<LoginProvider>();
        login.setRememberMe(value);
    }
    if (value && onChanged)
        onChanged(true);
}
