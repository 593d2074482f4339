/*
 * Lays out the career dashboard as a main column of three sections and a sidebar with a calendar
 * and its list of items, all in one scroll area. The constructor makes the fixed frame once; the
 * sections live in box layouts of their own, which the build methods empty and fill again when a
 * provider reports a change. Calendar signals go through chooseDay() and pageTo(), which set
 * m_selectedDay and m_focusedDay; the sidebar list follows from these two and the provider's
 * items. applyWidth() switches between side by side and stacked.
 */
#include "presentation/screens/career/dashboard_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCharFormat>
#include <QToolButton>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/career_events_provider.h"
#include "app/providers/career_jobs_provider.h"
#include "app/providers/workshop_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/calendar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/card_grid_layout.h"
#include "presentation/screens/career/career_cards.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/dashboard_view_cards.h"
#include "presentation/screens/career/event_detail_dialog.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadding = 24;
constexpr int kSectionGap = 24;

QWidget* spinner(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(u"careerLoading"_s);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 12, 0, 12);
    // The equal stretches on both sides keep the indicator in the middle.
    row->addStretch(1);
    row->addWidget(new platform::CircularProgressIndicator(CareerColors::teal, box));
    row->addStretch(1);
    return box;
}

// Types other than workshop share the event colour.
QColor markerColor(CareerItemType type)
{
    return type == CareerItemType::workshop ? CareerColors::workshopAmber : CareerColors::eventRed;
}

// A heading and the first cards of a list in the section's grid.
void fillGrid(QVBoxLayout* box, QWidget* parent, const QString& heading, const QList<QWidget*>& cards)
{
    box->addWidget(careerLabel(heading, 46, 700, CareerColors::ink, parent));
    auto* grid = new QWidget(parent);
    grid->setObjectName(u"cardGrid"_s);
    auto* layout = new CardGridLayout(grid);
    for (QWidget* card : cards) {
        // The cards may arrive without a parent or with another one; from here on the grid owns
        // them, so clearLayout() removes them together with the grid.
        card->setParent(grid);
        layout->addWidget(card);
    }
    box->addWidget(grid);
}

}

// The order matters: the frame and its boxes come first, then the connections, then a first build
// from whatever the providers hold, and the loads last, so that changes they report find
// everything in place.
DashboardView::DashboardView(std::function<void()> onOpenWorkshops, QWidget* parent)
    : QWidget(parent)
    , m_onOpenWorkshops(std::move(onOpenWorkshops))
    , m_focusedDay(QDate::currentDate())
    , m_selectedDay(QDate::currentDate())
{
    setObjectName(u"careerDashboardView"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"careerDashboardScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget() below hands it to the scroll area.
    auto* content = new QWidget;
    content->setObjectName(u"careerDashboardContent"_s);
    content->setAutoFillBackground(true);
    QPalette background = content->palette();
    background.setColor(QPalette::Window, CareerColors::pageBackground);
    content->setPalette(background);
    m_split = new QBoxLayout(QBoxLayout::TopToBottom, content);
    m_split->setContentsMargins(kPadding, kPadding, kPadding, kPadding);

    m_main = new QWidget(content);
    m_main->setObjectName(u"careerMainColumn"_s);
    auto* mainColumn = new QVBoxLayout(m_main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(kSectionGap);
    m_progressBox = new QVBoxLayout;
    m_workshopsBox = new QVBoxLayout;
    m_jobsBox = new QVBoxLayout;
    // This order fixes the order on screen. A section can be rebuilt at any time without moving
    // the others, because its box stays in the column even when it is empty.
    for (QVBoxLayout* box : { m_progressBox, m_workshopsBox, m_jobsBox }) {
        box->setSpacing(12);
        mainColumn->addLayout(box);
    }
    // Takes up spare height, so the sections stay at the top when the sidebar is the taller side.
    mainColumn->addStretch(1);

    m_sidebar = whiteCard(content, 12);
    m_sidebar->setObjectName(u"upcomingEventsSidebar"_s);
    auto* side = new QVBoxLayout(m_sidebar);
    side->setContentsMargins(18, 18, 18, 18);
    side->setSpacing(14);
    side->addWidget(careerLabel(u"Upcoming Events"_s, 46, 700, CareerColors::ink, m_sidebar));
    m_calendar = new platform::Calendar(m_sidebar);
    m_calendar->setObjectName(u"careerCalendar"_s);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // Limits both the days that can be chosen and the months that can be paged to.
    m_calendar->setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setGridVisible(false);
    m_calendar->setSelectedDate(m_focusedDay);
    m_calendar->setMinimumHeight(300);
    m_calendar->setTodayRing(CareerColors::teal);
    QTextCharFormat weekend;
    weekend.setForeground(CareerColors::eventDark);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // Inside the white card in both themes.
    m_calendar->setColours({ .text = CareerColors::ink, .selection = CareerColors::teal },
        u"QWidget#qt_calendar_navigationbar { background: white; }"
        "QWidget#qt_calendar_navigationbar QToolButton { color: %1; background: transparent; border: none;"
        " padding: 4px; font-size: 15px; font-weight: 700; }"
        "QWidget#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; }"_s.arg(
            CareerColors::ink.name()));
    // These are the object names QCalendarWidget gives its own arrow buttons. They are looked up
    // by name because the class has no accessor for them, and an arrow that is not found just
    // keeps its default icon.
    const std::pair<const char*, char16_t> arrows[] { { "qt_calendar_prevmonth", platform::MaterialIcons::chevronLeft },
        { "qt_calendar_nextmonth", platform::MaterialIcons::chevronRight } };
    for (const auto& [name, icon] : arrows) {
        if (auto* arrow = m_calendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
            arrow->setIcon(platform::MaterialIcons::icon(icon, 24, CareerColors::ink));
            arrow->setIconSize(QSize(24, 24));
        }
    }
    // Reads m_eventsMap when the calendar asks, so new data needs only refreshMarkers() and not a
    // new callback. A day with two workshops and one event gets three dots, in the order of the
    // day's list.
    m_calendar->setDayMarkers([this](QDate day) {
        QList<QColor> dots;
        for (const CareerEventItem& item : getEventsForDay(day, m_eventsMap))
            dots << markerColor(item.type());
        return dots;
    });
    // Both signals are needed. selectionChanged covers the keyboard, while clicked covers a day
    // that is already the calendar's selected date: after paging from 14 March to April and back,
    // a click on the 14th changes no selection but must choose the day again. When one click sends
    // both, chooseDay() drops the second. They are connected after the setup above, so that setup
    // cannot reach the list while m_eventsBox is still null.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { chooseDay(m_calendar->selectedDate()); });
    connect(m_calendar, &QCalendarWidget::clicked, this, &DashboardView::chooseDay);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DashboardView::pageTo);
    side->addWidget(m_calendar);
    m_eventsBox = new QVBoxLayout;
    m_eventsBox->setSpacing(10);
    side->addLayout(m_eventsBox);
    side->addStretch(1);

    m_split->addWidget(m_main);
    m_split->addWidget(m_sidebar);
    // Set only now that content has its layout, as QScrollArea requires; it also takes ownership
    // of content.
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    platform::ProviderRegistry& registry = AppProvider::registry();
    auto& workshops = registry.of<WorkshopProvider>();
    auto& events = registry.of<CareerEventsProvider>();
    auto& jobs = registry.of<CareerJobsProvider>();
    // One provider feeds both the progress card and the workshop cards, so both are rebuilt.
    // Having this as the context ends the connection when the view is destroyed, although the
    // provider may live on.
    connect(&workshops, &platform::ChangeNotifier::changed, this, [this] {
        buildWorkshopProgressSection();
        buildDynamicWorkshops();
    });
    connect(&jobs, &platform::ChangeNotifier::changed, this, &DashboardView::buildRecommendedSection);
    connect(&events, &platform::ChangeNotifier::changed, this, &DashboardView::refreshEvents);
    buildWorkshopProgressSection();
    buildDynamicWorkshops();
    buildRecommendedSection();
    refreshEvents();
    // Sets a first arrangement from the current width, without waiting for a resize event.
    applyWidth(width());
    // The first build starts the loads that have not run since the last sign-in.
    workshops.ensureLoaded();
    events.ensureLoaded();
    jobs.ensureLoaded();
}

// value() returns an empty list for a day that is not in the map and adds no entry for it.
QList<CareerEventItem> DashboardView::getEventsForDay(QDate day, const QMap<QDate, QList<CareerEventItem>>& eventsMap)
{
    return eventsMap.value(QDate(day.year(), day.month(), day.day()));
}

// With 1 March as the focused day and 14 March chosen, the result is the 14th's items, or all of
// March if the 14th has none. A chosen day in February is ignored and March is listed. The day's
// items come from the map, the month's from the flat list.
QList<CareerEventItem> DashboardView::itemsToList(const QList<CareerEventItem>& items,
    const QMap<QDate, QList<CareerEventItem>>& eventsMap, QDate focusedDay, std::optional<QDate> selectedDay)
{
    if (selectedDay && selectedDay->year() == focusedDay.year() && selectedDay->month() == focusedDay.month()) {
        QList<CareerEventItem> dayItems = getEventsForDay(*selectedDay, eventsMap);
        if (!dayItems.isEmpty())
            return dayItems;
    }
    QList<CareerEventItem> month;
    for (const CareerEventItem& item : items) {
        // An item whose date does not parse belongs to no month and is left out.
        const std::optional<QDate> day = item.parsedDate();
        if (day && day->year() == focusedDay.year() && day->month() == focusedDay.month())
            month << item;
    }
    return month;
}

void DashboardView::showEventDetailDialog(const QWidget* context, const CareerEventItem& item)
{
    platform::DialogOptions options;
    options.name = u"eventDetailDialog"_s;
    options.transition = platform::DialogTransition::Scale;
    // The lambda holds its own copy of the item, so building the dialog does not depend on the
    // caller's reference.
    std::function<QWidget*()> build = [item] { return buildEventDetailDialog(item); };
    platform::showDialog(context, std::move(build), options); // ends when it closes; nothing to wait for
}

// The header is rebuilt with the card, since clearLayout() removes the whole section. A box layout
// is no widget, so what goes into it is parented to m_main.
void DashboardView::buildWorkshopProgressSection()
{
    clearLayout(m_progressBox);
    auto& provider = AppProvider::registry().of<WorkshopProvider>();
    auto* header = new QHBoxLayout;
    QLabel* heading = elidedLabel(u"My Workshop"_s, 46, 700, CareerColors::ink, m_main);
    header->addWidget(heading, 1);
    auto* viewAll = new QPushButton(u"View All"_s, m_main);
    viewAll->setObjectName(u"viewAllWorkshops"_s);
    viewAll->setCursor(Qt::PointingHandCursor);
    viewAll->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: none; padding: 6px 10px;"
                           " font-weight: 600; } QPushButton:hover { background: %2; border-radius: 6px; }"_s.arg(
                               CareerColors::teal.name(), CareerColors::lightTeal.name()));
    // The callback may be empty, and calling an empty std::function would throw; the button then
    // does nothing.
    connect(viewAll, &QPushButton::clicked, this, [this] {
        if (m_onOpenWorkshops)
            m_onOpenWorkshops();
    });
    header->addWidget(viewAll);
    m_progressBox->addLayout(header);

    QWidget* card = whiteCard(m_main, 12);
    card->setObjectName(u"workshopProgressCard"_s);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(18, 16, 18, 16);
    // Loading comes before the error, so while a new load runs the spinner shows and not an
    // earlier message.
    if (provider.isLoading()) {
        inside->addWidget(spinner(card));
    } else if (!provider.errorMessage().isEmpty()) {
        QLabel* error = careerLabel(provider.errorMessage(), 32, 500, AppColors::red.shade(700), card, true);
        error->setObjectName(u"workshopError"_s);
        inside->addWidget(error);
    } else {
        QWidget* bar = buildCourseProgressBar(provider.overallProgress());
        // The bar is built without a parent argument, so it is given to the card here.
        bar->setParent(card);
        inside->addWidget(bar);
    }
    m_progressBox->addWidget(card);
}

void DashboardView::buildDynamicWorkshops()
{
    clearLayout(m_workshopsBox);
    auto& provider = AppProvider::registry().of<WorkshopProvider>();
    // A running load replaces even cards that were already there with the spinner. Both early
    // returns come after clearLayout(), so nothing old remains beside the spinner or the message.
    if (provider.isLoading()) {
        m_workshopsBox->addWidget(spinner(m_main));
        return;
    }
    if (provider.workshopScores().isEmpty()) {
        m_workshopsBox->addWidget(careerLabel(u"No workshops available."_s, 34, 500, CareerColors::grey, m_main));
        return;
    }
    QList<QWidget*> cards;
    // mid() copes with short lists: of five workshops it gives the first three, of two it gives
    // both.
    for (const Workshop& workshop : provider.workshopScores().mid(0, kMaxCards)) {
        const std::optional<OverallTotal>& total = workshop.overallTotal();
        // 45 obtained of a total of 60 reads "Score: 45/60"; a workshop without a total gets the
        // fixed text instead. The label beside it depends only on whether there are test types.
        const QString subtitle
            = total ? u"Score: %1/%2"_s.arg(total->obtained()).arg(total->total()) : u"No scores recorded"_s;
        cards << buildRecommendedCard(platform::MaterialIcons::bubbleChart, subtitle,
            workshop.testTypes().isEmpty() ? u"Upcoming"_s : u"Active"_s, CareerColors::lightTeal,
            CareerColors::darkTeal, workshop.title());
    }
    fillGrid(m_workshopsBox, m_main, u"Workshops"_s, cards);
}

// Works in the same steps as buildDynamicWorkshops(): clear, then spinner, message or at most
// kMaxCards cards.
void DashboardView::buildRecommendedSection()
{
    clearLayout(m_jobsBox);
    auto& provider = AppProvider::registry().of<CareerJobsProvider>();
    if (provider.isLoading()) {
        m_jobsBox->addWidget(spinner(m_main));
        return;
    }
    if (provider.jobs().isEmpty()) {
        m_jobsBox->addWidget(careerLabel(u"No recommended jobs available."_s, 34, 500, CareerColors::grey, m_main));
        return;
    }
    QList<QWidget*> cards;
    for (const CareerJobItem& job : provider.jobs().mid(0, kMaxCards))
        cards << buildJobCard(job, m_main);
    fillGrid(m_jobsBox, m_main, u"Recommended Jobs for You"_s, cards);
}

// The map is replaced first, because the marker callback and the sidebar list both read
// m_eventsMap and would otherwise show the old items.
void DashboardView::refreshEvents()
{
    auto& provider = AppProvider::registry().of<CareerEventsProvider>();
    m_eventsMap = provider.eventsMap();
    m_calendar->refreshMarkers();
    buildUpcomingEventsSidebar();
}

// Runs after new data and after a change of day or month, so it takes everything from the fields
// and the provider and needs no arguments.
void DashboardView::buildUpcomingEventsSidebar()
{
    clearLayout(m_eventsBox);
    auto& provider = AppProvider::registry().of<CareerEventsProvider>();
    if (provider.isLoading()) {
        m_eventsBox->addWidget(spinner(m_sidebar));
        return;
    }
    const QList<CareerEventItem> shown = itemsToList(provider.items(), m_eventsMap, m_focusedDay, m_selectedDay);
    // An empty result means the whole focused month has nothing, since itemsToList() falls back
    // from an empty day to its month. That is why the message names the month, as in "No events or
    // workshops in March 2025.", with English month names from the C locale.
    if (shown.isEmpty()) {
        QLabel* none
            = careerLabel(u"No events or workshops in "_s + QLocale::c().toString(m_focusedDay, u"MMMM yyyy"_s) + u'.',
                32, 500, CareerColors::grey, m_sidebar, true);
        none->setObjectName(u"noEventsText"_s);
        m_eventsBox->addWidget(none);
        return;
    }
    // Unlike the cards of the main column, this list has no upper limit.
    for (const CareerEventItem& item : shown)
        m_eventsBox->addWidget(buildEventTile(item, m_sidebar));
}

// The chosen day also becomes the focused day, so the list and its empty message follow the month
// of the choice.
void DashboardView::chooseDay(QDate day)
{
    if (!day.isValid())
        return;
    // Stops the second of two signals for the same choice from building the list again.
    if (m_selectedDay == day && m_focusedDay == day && m_calendar->isSelectionShown())
        return;
    m_selectedDay = day;
    m_focusedDay = day;
    // Brings back the highlight that pageTo() may have hidden.
    m_calendar->setSelectionShown(true);
    buildUpcomingEventsSidebar();
}

// Paging from a chosen 14 March to April sets the focused day to 1 April and clears the choice, so
// the list shows all of April.
void DashboardView::pageTo(int year, int month)
{
    // Choosing a day of the next month moves the page too, after the choice: that keeps it.
    if (m_selectedDay && m_selectedDay->year() == year && m_selectedDay->month() == month
        && m_calendar->isSelectionShown())
        return;
    // The first stands for the whole month; the list and its message use only the year and month.
    m_focusedDay = QDate(year, month, 1);
    m_selectedDay.reset();
    // QCalendarWidget keeps its selected date while paging, so the highlight is hidden to match
    // the cleared choice.
    m_calendar->setSelectionShown(false);
    buildUpcomingEventsSidebar();
}

void DashboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth(width());
}

// 999 px gives the stacked form and 1000 px the side by side one.
void DashboardView::applyWidth(int width)
{
    const bool wide = width >= kWideWidth;
    // Resizes that stay on one side of the limit change nothing. m_layoutApplied is needed for the
    // first call: a narrow view matches the initial false of m_sideBySide and would otherwise
    // never be set up.
    if (m_layoutApplied && wide == m_sideBySide)
        return;
    m_layoutApplied = true;
    m_sideBySide = wide;
    m_split->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_split->setSpacing(wide ? 24 : 32);
    // The sidebar has no stretch, so the main column gets the rest. In a 1000 px view that is 1000
    // - 48 padding - 24 spacing - 340 = 588 px, less the vertical scroll bar if it takes up room.
    m_split->setStretchFactor(m_main, wide ? 7 : 0);
    // Top alignment lets the card keep its own height beside a longer main column; stacked, no
    // alignment lets it fill the width.
    m_split->setAlignment(m_sidebar, wide ? Qt::AlignTop : Qt::Alignment());
    if (wide) {
        m_sidebar->setFixedWidth(kSidebarWidth);
    } else {
        // setFixedWidth() sets both the minimum and the maximum, so both are released here;
        // otherwise the sidebar would stay 340 px wide when stacked.
        m_sidebar->setMinimumWidth(0);
        m_sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
