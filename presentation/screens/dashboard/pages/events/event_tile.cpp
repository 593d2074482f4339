/*
 * Draws one event as a pressable tile and provides the matching loading tile. EventTile paints its
 * own panel, hover tint and focus ring, while two children cover the halves: the picture above and
 * a text column below. heightForWidth() and resizeEvent() split the tile at the same point, half
 * the width, so they have to change together. The texts are built once from the stored event, and
 * a click passes that event to the details page.
 */
#include "presentation/screens/dashboard/pages/events/event_tile.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/events/event_details_page.h"
#include "presentation/screens/dashboard/pages/events/event_picture.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/shimmer_placeholder.h"
#include "presentation/widgets/styled_text.h"
#include "presentation/widgets/tile_shimmer_lines.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kRadius = 5;
constexpr int kInnerMargin = 8;

// The tile's panel: white, rounded, with a faint border of the primary colour.
void paintPanel(QPainter& p, const QRectF& rect)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::withOpacity(AppColors::primaryColor, 0.2), 1));
    p.setBrush(AppColors::white);
    // Moved in by half a pixel so that the 1 pixel pen lies fully inside the rectangle instead of
    // being cut at its edge.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

void addSoftShadow(QWidget* widget)
{
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(AppColors::withOpacity(Qt::gray, 0.3));
    // The widget takes ownership of the effect. It holds one at a time, so setting another would
    // delete this shadow.
    widget->setGraphicsEffect(shadow);
}

}

EventTile::EventTile(const Event& event, QWidget* parent)
    : platform::PaintedButton(event.title().value_or(noTitleText), parent)
    , m_event(event)
{
    setObjectName(u"eventTile"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Marks the height as depending on the width, in step with hasHeightForWidth() and
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    addSoftShadow(this);
    buildImageSection();
    buildTextSection();
    // The tile itself is the context from which the navigator is looked up. Only the seven texts
    // of the event go to the details page.
    connect(this, &QAbstractButton::clicked, this, [this] { EventDetailsPage::open(this, EventDetails::of(m_event)); });
}

void EventTile::buildImageSection()
{
    EventPicture::Options options;
    options.fit = platform::NetworkImage::Fit::Contain;
    options.cornerRadius = kRadius;
    options.shimmerWidth = 150;
    options.shimmerHeight = 100;
    m_picture = new EventPicture(m_event.imageUrl().value_or(QString()), options, this);
}

// Needs m_text to exist, as it becomes the row's parent. `bold` also picks the colour: translucent
// black when set, blackPearl otherwise.
QWidget* EventTile::iconRow(char16_t icon, const QString& text, bool bold, double size)
{
    auto* row = new QWidget(m_text);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    const QColor color = bold ? AppColors::withOpacity(Qt::black, 0.7) : AppColors::blackPearl;
    auto* mark = new QLabel(row);
    // Half the scaled text size, but at least 12 pixels. A scaled size of 9 gives 4 and so 12; the
    // icon starts to grow only from a scaled size of 26, which gives 13. It is worked out once,
    // when the row is built.
    const int iconSize = qMax(12, int(platform::ScreenUtil::sp(size) * 0.5));
    mark->setPixmap(platform::MaterialIcons::pixmap(icon, iconSize, color, devicePixelRatioF()));
    line->addWidget(mark, 0, Qt::AlignVCenter);
    platform::ClampedText* label = StyledText::clamped(text, 1,
        bold ? StyledText::Style([size, color] { return CustomTextWidget::bodyTextBold(color, size); })
             : StyledText::Style([size, color] { return CustomTextWidget::bodyTextNormal(color, size); }),
        row);
    line->addWidget(label, 1);
    return row;
}

void EventTile::buildTextSection()
{
    m_text = new QWidget(this);
    // Lets presses on the text fall through to the tile, which is the button.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLayout = new QVBoxLayout(m_text);
    m_textLayout->setContentsMargins(kInnerMargin, kInnerMargin, kInnerMargin, kInnerMargin);
    m_textLayout->setSpacing(0);
    m_textLayout->addWidget(StyledText::clamped(
        m_event.title().value_or(noTitleText), 2,
        [] { return CustomTextWidget::headingTextBold(AppColors::blackPearl, 11); }, m_text));
    m_textLayout->addSpacing(4);
    m_textLayout->addWidget(StyledText::clamped(
        m_event.description().value_or(noDescriptionText), 5,
        [] { return CustomTextWidget::bodyTextNormal(AppColors::withOpacity(AppColors::blackPearl, 0.7), 9); },
        m_text));
    // The date is shown only beside a time.
    if (!m_event.time().value_or(QString()).isEmpty()) {
        // The test above treats an absent time like an empty one, so the optional surely holds a
        // value when it is dereferenced here.
        m_textLayout->addSpacing(8);
        m_textLayout->addWidget(iconRow(platform::MaterialIcons::schedule, *m_event.time(), false, 9));
        m_textLayout->addSpacing(int(platform::ScreenUtil::h(10)));
        m_textLayout->addWidget(
            iconRow(platform::MaterialIcons::calendarToday, m_event.date().value_or(noDateText), false, 9));
    }
    if (!m_event.location().value_or(QString()).isEmpty()) {
        m_textLayout->addSpacing(8);
        m_textLayout->addWidget(iconRow(platform::MaterialIcons::locationOn, *m_event.location(), true, 12));
    }
    // Takes up spare height, so the texts stay at the top when the tile is taller than they need.
    m_textLayout->addStretch(1);
}

// Collects the text blocks in the order they were created, which buildTextSection() keeps from top
// to bottom. Building a row out of order would change this list too.
QStringList EventTile::shownTexts() const
{
    QStringList texts;
    for (const platform::ClampedText* block : m_text->findChildren<platform::ClampedText*>())
        texts << block->text();
    return texts;
}

int EventTile::heightForWidth(int width) const
{
    // The picture takes the upper half of a square; the text below takes what it needs, at least
    // the other half.
    const int half = width / 2;
    // For a width of 241 the picture part is 120 and the text part at least 121, so short texts
    // give a square. Texts needing 180 make the tile 300 high. The larger value also wins when the
    // layout reports -1 for having no height that depends on width.
    return half + qMax(width - half, m_textLayout->totalHeightForWidth(width));
}

QSize EventTile::sizeHint() const
{
    // Before the first layout the width may be 0; 240 then stands in, so the hint is still a
    // usable size.
    const int w = width() > 0 ? width() : 240;
    return { w, heightForWidth(w) };
}

void EventTile::resizeEvent(QResizeEvent* event)
{
    platform::PaintedButton::resizeEvent(event);
    const int half = width() / 2;
    // Leaves 1 pixel free at the top and sides for the panel's border. At a width of 240 the
    // picture is 238 by 119 and the text starts at 120.
    m_picture->setGeometry(1, 1, width() - 2, half - 1);
    m_text->setGeometry(0, half, width(), height() - half);
}

void EventTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPanel(p, QRectF(rect()));
    // The tint lies over the panel but under the picture and the texts, since child widgets are
    // painted after their parent.
    if (isHovered()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::primaryColor, 0.04));
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    if (showsFocusRing())
        paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, AppColors::primaryColor);
}

EventTileShimmer::EventTileShimmer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"eventTileShimmer"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(0);
    // The picture's block, as in a tile: no wider than 150, no higher than 200.
    auto* block = new ShimmerPlaceholder(std::nullopt, std::nullopt, 8, this);
    block->setMaximumSize(150, 200);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch factors share the height 1 to 2 between block and lines, until the block reaches
    // its maximum of 200.
    column->addWidget(block, 1, Qt::AlignHCenter);
    auto* lines = new QWidget(this);
    auto* inner = new QVBoxLayout(lines);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->addWidget(new TileShimmerLines(lines));
    inner->addStretch(1);
    column->addWidget(lines, 2);
}
