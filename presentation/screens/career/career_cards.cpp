/*
 * Assembles an info card and a progress block from the career area's shared label, chip and icon
 * helpers, and paints the progress bar itself. The parts carry object names, by which they can be
 * looked up. Both builders fix their content at construction and return the outer widget for the
 * caller to place. The progress block passes one value to the percentage text and to the bar,
 * which each turn it into their own form.
 */
#include "presentation/screens/career/career_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"

using namespace Qt::StringLiterals;

namespace {

class CourseProgressBar final : public QWidget {
public:
    // The share is clamped to 0 to 1, so the fill cannot run past the track: 1.3 paints as a full
    // bar.
    CourseProgressBar(double progress, QWidget* parent)
        : QWidget(parent)
        , m_progress(std::clamp(progress, 0.0, 1.0))
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(u"progressBarTrack"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0xE7, 0xEB));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // At zero only the track shows.
        if (m_progress <= 0)
            return;
        p.setBrush(CareerColors::darkTeal);
        // The track's full height and radius are kept and only the width varies: 0.25 of a
        // 200-pixel bar fills 50 pixels.
        p.drawRoundedRect(QRectF(0, 0, width() * m_progress, height()), 4, 4);
    }

private:
    double m_progress;
};

}

QWidget* buildRecommendedCard(char16_t icon, const QString& subtitle, const QString& badgeText,
    const QColor& badgeBackground, const QColor& badgeTextColor, const QString& title)
{
    QWidget* card = whiteCard(nullptr, 12);
    card->setObjectName(u"recommendedCard"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* tile = new QLabel(card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(u"QLabel { background: %1; border-radius: 10px; }"_s.arg(CareerColors::teal.name()));
    // Rendered for the tile's device pixel ratio, so the icon stays sharp on high-density screens.
    tile->setPixmap(platform::MaterialIcons::pixmap(icon, 22, Qt::white, tile->devicePixelRatioF()));
    top->addWidget(tile);
    // The stretch pushes the badge to the right edge, and the top alignment keeps it from being
    // centred against the taller tile.
    top->addStretch(1);
    QLabel* badge = chip(badgeText, badgeBackground, badgeTextColor, card, true);
    badge->setObjectName(u"cardBadge"_s);
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);

    QLabel* titleLabel = elidedLabel(title, 38, 700, CareerColors::ink, card);
    titleLabel->setObjectName(u"cardTitle"_s);
    column->addWidget(titleLabel);
    QLabel* subtitleLabel = careerLabel(subtitle, 32, 400, CareerColors::grey, card);
    subtitleLabel->setObjectName(u"cardSubtitle"_s);
    column->addWidget(subtitleLabel);
    auto* arrowRow = new QHBoxLayout;
    arrowRow->addStretch(1);
    arrowRow->addWidget(iconLabel(platform::MaterialIcons::arrowForward, 18, CareerColors::teal, card));
    column->addLayout(arrowRow);
    return card;
}

// Rounding down keeps "100%" for progress that has really reached 1: 0.999 gives "99%", where
// rounding to nearest would already claim completion.
QString progressPercentText(double progress)
{
    return QString::number(qint64(std::floor(progress * 100))) + u'%';
}

QWidget* buildCourseProgressBar(double progress)
{
    // Has no parent, so the caller owns the box until it is placed under one; the labels and the
    // bar are deleted with it.
    auto* box = new QWidget;
    box->setObjectName(u"courseProgressBar"_s);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->addWidget(careerLabel(u"Overall Progress"_s, 34, 600, CareerColors::ink, box));
    row->addStretch(1);
    QLabel* percent = careerLabel(progressPercentText(progress), 34, 700, CareerColors::darkTeal, box);
    percent->setObjectName(u"progressPercent"_s);
    row->addWidget(percent);
    column->addLayout(row);
    column->addWidget(new CourseProgressBar(progress, box));
    return box;
}
