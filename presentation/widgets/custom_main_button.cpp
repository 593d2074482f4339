#include "presentation/widgets/custom_main_button.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using platform::ScreenUtil;

CustomMainButton::CustomMainButton(const Options& options, QWidget* parent)
    : PaintedButton(options.label, parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("customMainButton"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_options.isDisabled && m_options.onPressed)
            m_options.onPressed();
    });
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &CustomMainButton::applyMetrics);
    setDisabled(options.isDisabled);
    applyMetrics();
}

void CustomMainButton::setDisabled(bool disabled)
{
    m_options.isDisabled = disabled;
    // No press action is attached to a disabled button: it neither clicks nor takes the focus. One
    // that has the focus as its work starts keeps it, grey, until the focus moves on: Qt would hand
    // it to the next control, and a second Enter there (a back arrow) would do what was not asked.
    if (!disabled || window()->focusWidget() != this)
        setEnabled(!disabled);
    update();
}

void CustomMainButton::focusOutEvent(QFocusEvent* event)
{
    PaintedButton::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (m_options.isDisabled && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        setEnabled(false);
}

QColor CustomMainButton::currentBackground() const
{
    return m_options.isDisabled ? platform::MaterialColors::grey.color() : m_options.backgroundColor;
}

void CustomMainButton::applyMetrics()
{
    const double w = m_options.width.value_or(200);
    const int h = int(std::lround(ScreenUtil::h(m_options.height)));
    const double size = m_options.fontSize.value_or(8);
    setFont((m_options.bold ? CustomTextWidget::bodyTextBold(m_options.foregroundColor, size)
                            : CustomTextWidget::bodyTextNormal(m_options.foregroundColor, size))
                .font());
    if (std::isinf(w)) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(h);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedSize(int(std::lround(ScreenUtil::w(w))), h);
    }
    updateGeometry();
    update();
}

QSize CustomMainButton::sizeHint() const
{
    const double w = m_options.width.value_or(200);
    return QSize(std::isinf(w) ? int(ScreenUtil::w(200)) : int(std::lround(ScreenUtil::w(w))),
        int(std::lround(ScreenUtil::h(m_options.height))));
}

void CustomMainButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 0, -1, -2);
    const double radius = m_options.radius;
    // A small shadow under the box: the button is raised.
    if (!m_options.isDisabled) {
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, 1.5), radius, radius);
        p.fillPath(shadow, QColor(0, 0, 0, 45));
    }
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    QColor background = currentBackground();
    if (!m_options.isDisabled && isDown())
        background = background.darker(115);
    else if (isHovered() && !m_options.isDisabled)
        background = background.lighter(108);
    p.fillPath(path, background);
    if (showsFocusRing())
        paintFocusRing(p, box.adjusted(2, 2, -2, -2), qMax(0.0, radius - 2), m_options.foregroundColor);

    // A centred row: the icon and an 8-pixel gap when there is one, then the label, cut with an
    // ellipsis when it does not fit.
    const QFont labelFont = font();
    const QFontMetricsF fm(labelFont);
    // Icons are sized in text units but, unlike text, not by the text scale.
    const double iconSize = m_options.icon ? ScreenUtil::sp(10) : 0;
    const double iconPart = m_options.icon ? iconSize + 8 : 0;
    const double available = qMax(0.0, box.width() - 16 - iconPart);
    const QString label = fm.elidedText(text(), Qt::ElideRight, available);
    const double contentWidth = iconPart + fm.horizontalAdvance(label);
    double x = box.center().x() - contentWidth / 2;
    if (m_options.icon) {
        platform::MaterialIcons::paint(p, QRectF(x, box.center().y() - iconSize / 2, iconSize, iconSize),
            m_options.icon, iconSize, m_options.foregroundColor);
        x += iconPart;
    }
    p.setFont(labelFont);
    p.setPen(m_options.foregroundColor);
    p.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}
