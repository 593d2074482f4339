#include "presentation/screens/dashboard/pages/timetable/timetable_page.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/timetable_main_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/fitted_label.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_entry_card.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kChipGap = 4;
constexpr int kMinChipWidth = 48;
constexpr int kMargin = 16;
// The block at the head of a loading row: 14 high, as wide as a class's time would be.
constexpr int kShimmerBlockWidth = 56;

QScrollArea* plainScrollArea(QWidget* content, Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(horizontal);
    scroll->setVerticalScrollBarPolicy(vertical);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

}

WeekDayChip::WeekDayChip(const QString& label, QWidget* parent)
    : platform::PaintedButton(label, parent)
    , m_color(AppColors::primaryColor)
{
    setCursor(Qt::PointingHandCursor);
}

void WeekDayChip::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void WeekDayChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = qMin(12.0, box.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(isHovered() ? m_color.lighter(110) : m_color);
    p.drawRoundedRect(box, radius, radius);
    p.setFont(CustomTextWidget::bodyTextBold(Qt::white, 12).font());
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text());
    if (showsFocusRing())
        paintFocusRing(p, box, radius, Qt::white);
}

DateTimelineHeader::DateTimelineHeader(TimetableMainProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"dateTimelineHeader"_s);
    // A new strip has no chip chosen, so it must not list the classes of a day chosen before.
    m_provider.clearFilteredTimetable();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 12, kMargin, 8);
    column->setSpacing(10);
    m_date = new QLabel(dateText(), this);
    m_date->setObjectName(u"timetableDate"_s);
    platform::applyScaledStyle(m_date, [] { return CustomTextWidget::bodyTextBold(Qt::black, 14); });
    column->addWidget(m_date);

    m_strip = new QWidget;
    m_strip->setObjectName(u"weekDayStrip"_s);
    const QStringList days = m_provider.weekDays();
    for (int i = 0; i < days.size(); ++i) {
        auto* chip = new WeekDayChip(days.at(i).left(3), m_strip);
        chip->setObjectName(u"weekDayChip_"_s + days.at(i));
        connect(chip, &QAbstractButton::clicked, this, [this, i] { selectDay(i); });
        m_chips << chip;
    }
    m_scroll = plainScrollArea(m_strip, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setObjectName(u"weekDayScroll"_s);
    column->addWidget(m_scroll);
    paintChips();
}

QString DateTimelineHeader::dateText() const
{
    return QLocale::c().toString(QDate::currentDate(), u"dd MMM, yyyy"_s);
}

void DateTimelineHeader::selectDay(int index)
{
    if (index < 0 || index >= m_chips.size())
        return;
    m_selected = index;
    paintChips();
    m_provider.updateDate(m_provider.weekDays().at(index));
}

void DateTimelineHeader::paintChips()
{
    const QString today = englishShortDayName(QDate::currentDate());
    for (int i = 0; i < m_chips.size(); ++i) {
        WeekDayChip* chip = m_chips.at(i);
        if (i == m_selected)
            chip->setColor(selectedColor);
        else if (chip->text() == today)
            chip->setColor(todayColor);
        else
            chip->setColor(AppColors::primaryColor);
    }
}

void DateTimelineHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChips();
}

void DateTimelineHeader::placeChips()
{
    // Seven chips share the width; a window too narrow for them scrolls the strip instead.
    const int height = qMax(28, int(platform::ScreenUtil::screenHeight() * 0.07));
    const int available = width() - 2 * kMargin;
    const int slot = qMax(kMinChipWidth + 2 * kChipGap, available / int(qMax<qsizetype>(1, m_chips.size())));
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setGeometry(i * slot + kChipGap, 0, slot - 2 * kChipGap, height);
    m_strip->setFixedSize(slot * int(m_chips.size()), height);
    const bool scrolls = m_strip->width() > available;
    m_scroll->setFixedHeight(height + (scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}

TimetableListView::TimetableListView(TimetableMainProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"timetableListView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);

    m_grid = new platform::TileGrid(2, 20);
    m_grid->setObjectName(u"timetableGrid"_s);
    m_grid->setAspect(1 / 3.2);
    auto* gridHolder = new QWidget;
    auto* gridColumn = new QVBoxLayout(gridHolder);
    gridColumn->setContentsMargins(kMargin, 8, kMargin, kMargin);
    gridColumn->addWidget(m_grid);
    gridColumn->addStretch(1);
    m_stack->addWidget(plainScrollArea(gridHolder, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded));

    // One line, drawn smaller in a window too narrow for it.
    m_empty = new platform::FittedLabel(noClassText);
    m_empty->setObjectName(u"noClassFound"_s);
    platform::applyScaledStyle(m_empty, [] {
        platform::TextStyle style = CustomTextWidget::bodyTextBold(Qt::black, 32);
        style.weight = 600;
        return style;
    });
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &TimetableListView::refresh);
    refresh();
}

QList<TimetableEntryCard*> TimetableListView::cards() const
{
    QList<TimetableEntryCard*> list;
    for (QWidget* tile : m_grid->tiles())
        if (auto* card = qobject_cast<TimetableEntryCard*>(tile))
            list << card;
    return list;
}

bool TimetableListView::showsEmptyText() const
{
    return m_stack->currentWidget() == m_empty;
}

void TimetableListView::refresh()
{
    m_grid->clear();
    const QList<TimetableResult>& classes = m_provider.filteredTimetable();
    for (const TimetableResult& entry : classes)
        m_grid->addTile(new TimetableEntryCard(entry));
    m_stack->setCurrentIndex(classes.isEmpty() ? 1 : 0);
}

ShimmerListView::ShimmerListView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"timetableShimmer"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 8, kMargin, kMargin);
    column->setSpacing(16);
    for (int i = 0; i < 5; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new ShimmerPlaceholder(kShimmerBlockWidth, 14, 4), 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(6);
        lines->addWidget(new ShimmerPlaceholder(std::nullopt, 18, 4));
        for (int l = 0; l < 3; ++l) {
            auto* line = new QHBoxLayout;
            line->setSpacing(4);
            line->addWidget(new ShimmerPlaceholder(12, 12, 2));
            line->addWidget(new ShimmerPlaceholder(std::nullopt, 12, 2), 1);
            lines->addLayout(line);
        }
        row->addLayout(lines, 1);
        column->addLayout(row);
    }
    column->addStretch(1);
}

TimetablePage::TimetablePage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<TimetableMainProvider>())
{
    setObjectName(u"timetablePage"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new DateTimelineHeader(m_provider, this);
    column->addWidget(m_header);
    m_body = new QStackedWidget(this);
    m_shimmer = new ShimmerListView;
    m_list = new TimetableListView(m_provider);
    m_body->addWidget(m_shimmer);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &TimetablePage::refresh);
    refresh();
    // Once on screen: today's classes (joining the provider's own ask when it is the same one).
    QTimer::singleShot(0, this, [this] { m_provider.updateDate(englishDayName(QDate::currentDate())); });
}

QWidget* TimetablePage::shownBody() const
{
    return m_body->currentWidget();
}

void TimetablePage::refresh()
{
    m_body->setCurrentWidget(m_provider.isLoading() ? static_cast<QWidget*>(m_shimmer) : m_list);
}
