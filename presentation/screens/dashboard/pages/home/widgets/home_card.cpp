#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kRadius = 16;

platform::TextStyle titleStyle(const QColor& color)
{
    return CustomTextWidget::headingTextBold(color, 15);
}

platform::TextStyle chipStyle(const QColor& color)
{
    return CustomTextWidget::bodyTextBold(color, 10);
}

// The square tile with the card's icon.
class IconTile final : public QWidget {
public:
    IconTile(const QColor& color, char16_t icon, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
        , m_icon(icon)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        const QRectF r(rect());
        p.drawRoundedRect(r, r.height() * 0.25, r.height() * 0.25);
        platform::MaterialIcons::paint(p, r, m_icon, r.height() * 0.6, Qt::white);
    }

private:
    QColor m_color;
    char16_t m_icon;
};

}

HomeCardChip::HomeCardChip(const QColor& color, QWidget* parent)
    : platform::PaintedButton(HomeCard::viewAllText, parent)
    , m_color(color)
{
    setObjectName(u"viewAllChip"_s);
    setText(HomeCard::viewAllText);
}

QSize HomeCardChip::sizeHint() const
{
    const QFontMetrics metrics(chipStyle(m_color).font());
    return { metrics.horizontalAdvance(text()) + 2 * metrics.height(), int(metrics.height() * 1.8) };
}

void HomeCardChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(isHovered() || isDown() ? 0.22 : 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const platform::TextStyle style = chipStyle(m_color);
    p.setFont(style.font());
    p.setPen(m_color);
    p.drawText(r, Qt::AlignCenter, text());
    if (showsFocusRing())
        paintFocusRing(p, r, r.height() / 2, m_color);
}

HomeCard::HomeCard(const QString& title, const QColor& color, char16_t icon, QWidget* content,
    std::optional<QString> viewAllRoute, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_color(color)
    , m_icon(icon)
    , m_content(content)
{
    setObjectName(u"homeCard"_s);
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(u"homeCardHeader"_s);
    auto* row = new QHBoxLayout(m_header);
    m_tile = new IconTile(color, icon, m_header);
    row->addWidget(m_tile);
    m_titleLabel = new QLabel(title, m_header);
    m_titleLabel->setObjectName(u"homeCardTitle"_s);
    row->addWidget(m_titleLabel, 1);
    if (viewAllRoute) {
        m_chip = new HomeCardChip(color, m_header);
        const QString route = *viewAllRoute;
        connect(m_chip, &QAbstractButton::clicked, this, [this, route] {
            if (platform::Navigator* navigator = platform::Navigator::of(this))
                navigator->pushNamed(route);
        });
        row->addWidget(m_chip);
    }
    column->addWidget(m_header);

    auto* body = new QWidget(this);
    body->setObjectName(u"homeCardBody"_s);
    m_contentLayout = new QVBoxLayout(body);
    m_contentLayout->setSpacing(0);
    if (content)
        m_contentLayout->addWidget(content);
    column->addWidget(body, 1);

    applySizes();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &HomeCard::applySizes);
}

void HomeCard::setInnerMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    applySizes();
}

void HomeCard::applySizes()
{
    const int tile = qMax(28, int(platform::ScreenUtil::r(16)));
    m_tile->setFixedSize(tile, tile);
    auto* row = static_cast<QHBoxLayout*>(m_header->layout());
    row->setContentsMargins(m_margin, m_margin * 3 / 4, m_margin, m_margin * 3 / 4);
    row->setSpacing(m_margin * 3 / 4);
    titleStyle(m_color).applyTo(m_titleLabel);
    if (m_chip)
        m_chip->updateGeometry();
    m_contentLayout->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
}

QRectF HomeCard::panelRect() const
{
    return QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
}

void HomeCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void HomeCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    // A soft shadow, a little lower than the panel: rings of fading grey. Only their edges show
    // past the white panel drawn over them, so they are drawn outside the panel's opaque middle
    // alone (the rows and columns clear of its rounded corners), not over the whole card each time.
    p.setPen(Qt::NoPen);
    const QRect opaque = panel.toAlignedRect();
    const int corner = int(std::ceil(kRadius)) + 1;
    p.setClipRegion(QRegion(rect()) - QRegion(opaque.adjusted(corner, 1, -corner, -1))
        - QRegion(opaque.adjusted(1, corner, -1, -corner)));
    for (int i = kShadow; i > 0; --i) {
        p.setBrush(QColor(0, 0, 0, 5 + (kShadow - i) * 2));
        p.drawRoundedRect(panel.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
    p.setClipping(false);
    QPainterPath shape;
    shape.addRoundedRect(panel, kRadius, kRadius);
    p.fillPath(shape, Qt::white);
    // The header's tint, inside the panel's rounded top.
    const QRectF header(panel.left(), panel.top(), panel.width(), m_header->geometry().bottom() + 1 - panel.top());
    QColor tint = m_color;
    tint.setAlphaF(0.08);
    p.save();
    p.setClipPath(shape);
    p.fillRect(header, tint);
    p.restore();
}
