/*
 * Paints a gradient banner with an icon, two texts and a row of progress bars whose fractions are
 * fixed in the constructor. The constructor builds the widgets and layouts first, then calls
 * applySizes, which runs again whenever the screen metrics change. Visibility of the progress row
 * is a separate matter, decided by setWindowWidth alone. Each bar paints itself from its own
 * label, fraction and colour.
 */
#include "presentation/screens/dashboard/pages/home/widgets/home_hero_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the size hint and the painting of a bar, so that both measure the same font.
platform::TextStyle progressLabelStyle()
{
    return CustomTextWidget::bodyTextBold(Qt::white, 9);
}

// The school icon on a translucent white tile.
class SchoolTile final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 46));
        // Corner and icon scale with the tile: at 40 pixels high the radius is 10 and the icon 24.
        p.drawRoundedRect(r, r.height() * 0.25, r.height() * 0.25);
        platform::MaterialIcons::paint(p, r, platform::MaterialIcons::school, r.height() * 0.6, Qt::white);
    }
};

}

// The fraction is clamped to 0..1 here, so the fill can't run past its track and the percentage
// stays within 0% and 100%.
HomeProgressIndicator::HomeProgressIndicator(
    const QString& label, double fraction, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_fraction(qBound(0.0, fraction, 1.0))
    , m_color(color)
{
    setObjectName(u"homeProgress"_s);
    setAccessibleName(label);
}

QString HomeProgressIndicator::percentText() const
{
    // Rounds to the nearest whole number, halves upwards: 0.125 gives 12.5 and shows as "13%".
    return QString::number(int(std::lround(m_fraction * 100))) + u'%';
}

QSize HomeProgressIndicator::sizeHint() const
{
    const QFontMetrics metrics(progressLabelStyle().font());
    // The 12 extra pixels hold the 6-pixel bar, 1 pixel below it and a 5-pixel gap under the text.
    // They must be kept in step with the bar's geometry in paintEvent.
    return { 160, metrics.height() + 12 };
}

void HomeProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = progressLabelStyle().font();
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF textRow(0, 0, width(), metrics.height());
    p.drawText(textRow, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    p.drawText(textRow, Qt::AlignRight | Qt::AlignVCenter, percentText());
    const double barHeight = 6;
    // The track is anchored to the bottom edge, while the text is anchored to the top, so extra
    // height widens the gap between them.
    const QRectF track(0, height() - barHeight - 1, width(), barHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(track, barHeight / 2, barHeight / 2);
    // The fill in the bar's colour, lightened so that it reads on the hero's dark background.
    p.setBrush(m_color.lighter(m_color.lightness() < 100 ? 220 : 125));
    // The fill starts at the track's left end: on a track 160 wide, a fraction of 0.6 fills 96
    // pixels.
    p.drawRoundedRect(
        QRectF(track.topLeft(), QSizeF(track.width() * m_fraction, barHeight)), barHeight / 2, barHeight / 2);
}

HomeHeroSection::HomeHeroSection(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"homeHero"_s);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_icon = new SchoolTile(this);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(titleText, this);
    m_title->setObjectName(u"heroTitle"_s);
    m_subtitle = new QLabel(subtitleText, this);
    m_subtitle->setObjectName(u"heroSubtitle"_s);
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    top->addLayout(texts, 1);
    column->addLayout(top);

    m_progressRow = new QWidget(this);
    m_progressRow->setObjectName(u"heroProgressRow"_s);
    auto* row = new QHBoxLayout(m_progressRow);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(24);
    m_progress << new HomeProgressIndicator(u"ScoreCard"_s, 0.8, AppColors::primaryColor, m_progressRow)
               << new HomeProgressIndicator(u"Video Upload"_s, 0.6, AppColors::mediumPurple, m_progressRow)
               << new HomeProgressIndicator(u"Gallery"_s, 1.0, AppColors::green, m_progressRow);
    // Equal stretch factors share the row's width evenly between the indicators.
    for (HomeProgressIndicator* indicator : std::as_const(m_progress))
        row->addWidget(indicator, 1);
    column->addWidget(m_progressRow);

    // Must come after the widgets and the column layout exist, since applySizes uses them without
    // null checks.
    applySizes();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &HomeHeroSection::applySizes);
    // Sets the initial state only. The connection above does not cover the row's visibility, so a
    // later change of window width needs another call to setWindowWidth.
    setWindowWidth(platform::MediaQuery::of().size.width());
}

void HomeHeroSection::setWindowWidth(double windowWidth)
{
    // The limit itself is excluded: at 800 the row is hidden, at 801 it shows.
    m_progressRow->setVisible(windowWidth > kProgressAboveWidth);
}

bool HomeHeroSection::showsProgress() const
{
    // Asks isHidden rather than isVisible, because isVisible is also false while a parent has not
    // been shown yet.
    return !m_progressRow->isHidden();
}

void HomeHeroSection::applySizes()
{
    // The scaled margin never falls below 16 pixels, nor the icon below 40, however small the
    // screen scale gets.
    const int margin = qMax(16, int(platform::ScreenUtil::w(8)));
    layout()->setContentsMargins(margin, margin, margin, margin);
    // The cast relies on the constructor having installed a QVBoxLayout as the top-level layout.
    static_cast<QVBoxLayout*>(layout())->setSpacing(margin / 2);
    const int icon = qMax(40, int(platform::ScreenUtil::r(22)));
    m_icon->setFixedSize(icon, icon);
    CustomTextWidget::headingTextBold(Qt::white, 16).applyTo(m_title);
    CustomTextWidget::bodyTextMedium(QColor(255, 255, 255, 225), 10).applyTo(m_subtitle);
    // The bars' size hints depend on the text style's font, so the layout is told to ask for them
    // again.
    for (HomeProgressIndicator* indicator : std::as_const(m_progress))
        indicator->updateGeometry();
}

void HomeHeroSection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top left to the bottom right corner in widget pixels, and is
    // rebuilt at each paint to follow the current size.
    QLinearGradient fill(QPointF(0, 0), QPointF(width(), height()));
    fill.setColorAt(0, AppColors::primaryColor);
    fill.setColorAt(1, AppColors::mediumPurple.darker(130));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(shape, fill);
}
