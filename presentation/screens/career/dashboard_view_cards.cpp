/*
 * Builds the dashboard's two kinds of tappable card from one model item each. Both start from a
 * TappableCard, fill it with labels from the shared career controls and connect its click to a
 * detail dialog. The click handlers keep copies of the item, so a card goes on working after the
 * provider has replaced its list. The caller places the returned card in a layout.
 */
#include "presentation/screens/career/dashboard_view_cards.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/dashboard_view.h"
#include "presentation/screens/career/job_dialogs.h"
#include "presentation/screens/career/tappable_card.h"

using namespace Qt::StringLiterals;

QWidget* buildEventTile(const CareerEventItem& item, QWidget* parent)
{
    auto* tile = new TappableCard(parent, 10);
    tile->setObjectName(u"eventTile"_s);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    const bool workshop = item.type() == CareerItemType::workshop;
    // A date that does not parse becomes an invalid QDate, so the tile is built all the same.
    const QDate day = item.parsedDate().value_or(QDate());
    auto* badge = new QWidget(tile);
    badge->setObjectName(u"eventDateBadge"_s);
    badge->setFixedWidth(56);
    // Makes the plain widget paint the style sheet's background.
    badge->setAttribute(Qt::WA_StyledBackground);
    // Selected by object name, so the month and day labels inside do not take on the background
    // and radius as well.
    badge->setStyleSheet(u"QWidget#eventDateBadge { background: %1; border-radius: 8px; }"_s.arg(
        (workshop ? CareerColors::workshopLight : CareerColors::eventLight).name()));
    auto* badgeColumn = new QVBoxLayout(badge);
    badgeColumn->setContentsMargins(0, 6, 0, 6);
    badgeColumn->setSpacing(0);
    const QColor dark = workshop ? CareerColors::workshopDark : CareerColors::eventDark;
    // The C locale keeps the month in English whatever the system language: 5 March shows "MAR"
    // above "5", with no leading zero.
    QLabel* month = careerLabel(QLocale::c().toString(day, u"MMM"_s).toUpper(), 26, 700, dark, badge);
    month->setAlignment(Qt::AlignCenter);
    QLabel* dayNumber = careerLabel(QLocale::c().toString(day, u"d"_s), 44, 800, dark, badge);
    dayNumber->setAlignment(Qt::AlignCenter);
    badgeColumn->addWidget(month);
    badgeColumn->addWidget(dayNumber);
    row->addWidget(badge);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    QLabel* title = elidedLabel(item.title(), 34, 700, CareerColors::ink, tile);
    title->setObjectName(u"eventTileTitle"_s);
    // The title takes all the room the chip leaves and is cut when that is too little.
    top->addWidget(title, 1);
    if (!item.statusFlag().isEmpty())
        top->addWidget(chip(item.statusFlag(), CareerColors::chipGrey, CareerColors::grey, tile));
    text->addLayout(top);
    QLabel* detail = careerLabel(item.detail() + u" • "_s + item.time(), 30, 400, CareerColors::grey, tile, true);
    text->addWidget(detail);
    row->addLayout(text, 1);

    // The tile is the connection's context as well as the dialog's, so the handler goes away with
    // the tile.
    QObject::connect(
        tile, &TappableCard::clicked, tile, [tile, item] { DashboardView::showEventDetailDialog(tile, item); });
    return tile;
}

QWidget* buildJobCard(const CareerJobItem& job, QWidget* parent)
{
    auto* card = new TappableCard(parent, 12);
    card->setObjectName(u"recommendedJobCard"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* tile = new QLabel(card);
    // The 22 px icon is centred in the 40 px square, which leaves 9 px around it.
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(u"QLabel { background: %1; border-radius: 10px; }"_s.arg(CareerColors::lightTeal.name()));
    tile->setPixmap(platform::MaterialIcons::pixmap(
        platform::MaterialIcons::work, 22, CareerColors::darkTeal, tile->devicePixelRatioF()));
    top->addWidget(tile);
    top->addStretch(1);
    // Aligned to the top, since the row is as high as the 40 px icon square and the chip is lower.
    top->addWidget(chip(job.jobType(), CareerColors::chipGrey, CareerColors::grey, card), 0, Qt::AlignTop);
    column->addLayout(top);
    QLabel* title = elidedLabel(job.title(), 38, 700, CareerColors::ink, card);
    title->setObjectName(u"jobCardTitle"_s);
    column->addWidget(title);
    column->addWidget(elidedLabel(job.companyName() + u" • "_s + job.location(), 32, 400, CareerColors::grey, card));
    auto* bottom = new QHBoxLayout;
    // The stretch gives the salary the room up to the arrow; a long one is cut and does not push
    // the arrow out of the card.
    bottom->addWidget(elidedLabel(u"Salary: PKR "_s + job.salary(), 32, 600, CareerColors::darkTeal, card), 1);
    auto* arrow = new QToolButton(card);
    arrow->setObjectName(u"jobCardArrow"_s);
    arrow->setAutoRaise(true);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setToolTip(u"Details"_s);
    arrow->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::arrowForward, 20, CareerColors::teal));
    bottom->addWidget(arrow);
    column->addLayout(bottom);

    // One handler serves both signals. The arrow needs a connection of its own because a
    // QToolButton accepts its mouse presses, and Qt then does not pass them on to the parent.
    const auto open = [card, job] { showJobDetailDialog(card, job); };
    QObject::connect(card, &TappableCard::clicked, card, open);
    QObject::connect(arrow, &QToolButton::clicked, card, open);
    return card;
}
