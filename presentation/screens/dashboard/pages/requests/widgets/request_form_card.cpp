#include "presentation/screens/dashboard/pages/requests/widgets/request_form_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "platform/ui/navigator.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kRadius = 20;
constexpr int kPadding = 20;
constexpr double kCircle = 80;
constexpr double kCircleOverhang = 20;
constexpr int kIconBox = 48;
constexpr int kIconSize = 28;
constexpr int kNameGap = 16;
constexpr int kBar = 3;
constexpr double kRise = 50;
constexpr int kShadow = 6; // room kept around the card for its shadow

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Leaves 6 pixels at the sides, 3 above and 9 below, because the shadow sits 3 pixels lower than
// the card. A widget of 200 by 150 gives a card of 188 by 138 at (6, 3).
QRectF cardRect(const QWidget* w)
{
    return QRectF(w->rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow * 1.5);
}

void paintShadow(QPainter& p, const QRectF& card, const QColor& color)
{
    // A few widening translucent outlines stand in for a blurred shadow.
    for (int i = kShadow; i > 0; --i) {
        // The largest outline, i = 6, reaches 3 pixels above the card and 9 below it, exactly the
        // room cardRect leaves. The filled shapes overlap, so the tint is strongest next to the
        // card and fades outwards.
        QPainterPath ring;
        ring.addRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), kRadius + i, kRadius + i);
        p.fillPath(ring, withAlpha(color, 0.035));
    }
}

}

// Colours repeat after eight cards: index 8 has the colour of index 0. The index must not be
// negative, as the remainder would be negative too.
QColor RequestFormCard::accentColor(int index)
{
    static const QRgb colours[] = { 0x6C5CE7, 0x00B894, 0x0984E3, 0xE17055, 0xFF7675, 0x74B9FF, 0xFDA9B5, 0x55A3FF };
    return QColor(colours[index % 8]);
}

char16_t RequestFormCard::iconFor(const QString& formId)
{
    if (formId == u"1")
        return platform::MaterialIcons::school;
    if (formId == u"2")
        return platform::MaterialIcons::peopleOutline;
    if (formId == u"3")
        return platform::MaterialIcons::calendarToday;
    if (formId == u"6")
        return platform::MaterialIcons::meetingRoom;
    if (formId == u"7")
        return platform::MaterialIcons::creditCard;
    if (formId == u"8")
        return platform::MaterialIcons::helpOutline;
    return platform::MaterialIcons::description;
}

RequestFormCard::RequestFormCard(
    int index, const QString& formId, const std::optional<QString>& formName, QWidget* parent)
    : platform::PaintedButton(formName.value_or(unknownForm), parent)
    , m_formId(formId)
    , m_name(formName.value_or(unknownForm))
    , m_accent(accentColor(index))
    , m_icon(iconFor(formId))
{
    setObjectName(u"requestFormCard"_s);
    // Leaves m_entry at 1 and m_animation null, so the card counts as entered.
    if (!platform::Navigator::animationsEnabled())
        return;
    // Set before the first paint, so the card does not flash in place before it fades in.
    m_entry = 0;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // All cards start together but later ones take longer: 600 ms for index 0, 900 ms for index 3.
    m_animation->setDuration(600 + 100 * index);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_entry = value.toDouble();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_entry = 1.0;
        // The animation is still emitting this signal, so it is deleted later rather than at once.
        // Clearing the pointer makes isEntering false.
        m_animation->deleteLater();
        m_animation = nullptr;
        update();
    });
    m_animation->start();
}

void RequestFormCard::paintEvent(QPaintEvent*)
{
    if (m_entry <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_entry);
    // At an entry of 0.25 the card is a quarter opaque and 37.5 pixels below its place; at 1 the
    // offset is zero.
    p.translate(0, (1.0 - m_entry) * kRise);

    const QRectF card = cardRect(this);
    paintShadow(p, card, m_accent);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(shape, Qt::white);
    if (showsFocusRing())
        paintFocusRing(p, card, kRadius, m_accent);

    // The clip cuts the circle and the bar to the card's rounded corners, and restore lifts it
    // again before the icon and the name are drawn.
    p.save();
    p.setClipPath(shape);
    // The circle's box runs 20 pixels past the top and right edges, so a 60 by 60 part of its 80
    // lies over the card.
    const QRectF circle(card.right() - kCircle + kCircleOverhang, card.top() - kCircleOverhang, kCircle, kCircle);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(m_accent, 0.1));
    p.drawEllipse(circle);
    p.fillRect(QRectF(card.left(), card.bottom() - kBar, card.width(), kBar), m_accent);
    p.restore();

    const QRectF inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRectF iconBox(inner.topLeft(), QSizeF(kIconBox, kIconBox));
    QPainterPath tint;
    tint.addRoundedRect(iconBox, 12, 12);
    p.fillPath(tint, withAlpha(m_accent, 0.1));
    platform::MaterialIcons::paint(p, iconBox, m_icon, kIconSize, m_accent);

    const platform::TextStyle style = CustomTextWidget::headingTextBold(QColor(0x2D, 0x34, 0x36), 11);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const double top = iconBox.bottom() + kNameGap;
    // As many whole lines as fit above the bar, from one to three: 50 pixels of room at a line
    // spacing of 18 gives 2. A card too low for any still gets one.
    const int maxLines = qBound(1, int((inner.bottom() - kBar - top) / metrics.lineSpacing()), 3);
    const QStringList lines = platform::ClampedText::layoutLines(m_name, font, int(inner.width()), maxLines);
    p.setFont(font);
    p.setPen(style.color);
    double y = top;
    for (const QString& line : lines) {
        p.drawText(
            QRectF(inner.left(), y, inner.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

RequestFormPlaceholderCard::RequestFormPlaceholderCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"requestFormPlaceholder"_s);
    // The spinner is in no layout; resizeEvent positions it.
    auto* spinner = new platform::CircularProgressIndicator(QColor(0x20, 0x41, 0x84), this);
    spinner->setStrokeWidth(3);
    spinner->setFixedSize(28, 28);
    m_spinner = spinner;
}

void RequestFormPlaceholderCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect(this);
    paintShadow(p, card, QColor(0x94, 0xA3, 0xB8));
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(shape, Qt::white);
}

void RequestFormPlaceholderCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centred on the card rather than on the widget, whose middle lies 3 pixels lower because of
    // the shadow's room.
    m_spinner->move(
        QRectF(cardRect(this)).center().toPoint() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
}
