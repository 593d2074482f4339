#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"

#include <QHBoxLayout>
#include <QImage>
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

// A card of `size` without its header's tint: a soft shadow a little lower than the panel (rings of
// fading grey), and the white panel over it. Only the rings' edges show past the panel, so they
// are drawn outside the panel's opaque middle alone (the rows and columns clear of its rounded
// corners).
void drawPanel(QPainter& p, const QSizeF& size)
{
    const QRectF panel = QRectF(QPointF(0, 0), size)
                             .adjusted(HomeCard::kShadow, HomeCard::kShadow, -HomeCard::kShadow, -HomeCard::kShadow);
    const QRect opaque = panel.toAlignedRect();
    const int corner = int(std::ceil(kRadius)) + 1;
    p.save();
    p.setPen(Qt::NoPen);
    p.setClipRegion(QRegion(QRect(QPoint(0, 0), size.toSize())) - QRegion(opaque.adjusted(corner, 1, -corner, -1))
        - QRegion(opaque.adjusted(1, corner, -1, -corner)));
    for (int i = HomeCard::kShadow; i > 0; --i) {
        p.setBrush(QColor(0, 0, 0, 5 + (HomeCard::kShadow - i) * 2));
        p.drawRoundedRect(panel.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
    p.setClipping(false);
    p.setBrush(Qt::white);
    p.drawRoundedRect(panel, kRadius, kRadius);
    p.restore();
}

// A card of kPanelPatch points square, at `dpr`: past the corners' curves the rings and the
// panel's edges are straight, so a card of any size is this picture's corners with its middle row
// and column repeated between them, and white inside. Drawing the card whole costs a few
// milliseconds, and the cards are painted again each time their content changes.
constexpr int kPanelPatch = 64;
const QImage& panelPatch(qreal dpr)
{
    static QImage patch;
    if (patch.isNull() || patch.devicePixelRatio() != dpr) {
        patch = QImage(QSize(kPanelPatch, kPanelPatch) * dpr, QImage::Format_ARGB32_Premultiplied);
        patch.setDevicePixelRatio(dpr);
        patch.fill(Qt::transparent);
        QPainter p(&patch);
        p.setRenderHint(QPainter::Antialiasing);
        drawPanel(p, QSizeF(kPanelPatch, kPanelPatch));
    }
    return patch;
}

void paintPanel(QPainter& p, const QSize& size, qreal dpr)
{
    const QSizeF device = QSizeF(size) * dpr;
    // The picture's pieces meet on whole pixels of the screen: a card smaller than the picture, or
    // whose edges fall between pixels, is drawn whole.
    if (size.width() < kPanelPatch || size.height() < kPanelPatch || device.width() != std::floor(device.width())
        || device.height() != std::floor(device.height())) {
        drawPanel(p, QSizeF(size));
        return;
    }
    const QImage& patch = panelPatch(dpr);
    const int half = patch.width() / 2;
    const int far = patch.width() - half;
    const int w = int(device.width());
    const int h = int(device.height());
    // Left, middle and right; top, middle and bottom: where each goes on the card and where it
    // comes from in the picture (the middle is one pixel of it, repeated).
    const int to[4][2] = { { 0, 0 }, { half, half }, { w - far, h - far }, { w, h } };
    const int from[3] = { 0, half, half };
    const int fromSize[3] = { half, 1, far };
    p.save();
    p.scale(1 / dpr, 1 / dpr);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect target(QPoint(to[column][0], to[row][1]), QPoint(to[column + 1][0] - 1, to[row + 1][1] - 1));
            if (target.isEmpty())
                continue;
            if (row == 1 && column == 1)
                p.fillRect(target, Qt::white);
            else
                p.drawImage(target, patch, QRect(from[column], from[row], fromSize[column], fromSize[row]));
        }
    }
    p.restore();
}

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
    paintPanel(p, size(), devicePixelRatioF());
    // The header's tint, inside the panel's rounded top: the panel's outline, cut at the header's
    // bottom (a clip by rectangle costs nothing, one by outline a pass over the whole card).
    const QRectF panel = panelRect();
    const QRectF header(panel.left(), panel.top(), panel.width(), m_header->geometry().bottom() + 1 - panel.top());
    QColor tint = m_color;
    tint.setAlphaF(0.08);
    QPainterPath top;
    top.addRoundedRect(
        QRectF(header.topLeft(), QSizeF(header.width(), qMin(panel.height(), header.height() + kRadius))), kRadius,
        kRadius);
    p.setClipRect(header);
    p.setPen(Qt::NoPen);
    p.fillPath(top, tint);
}
