/*
 * Shows the job board by rebuilding its widgets from CareerJobsProvider whenever that provider or
 * JobApplicationProvider changes, or the window crosses the narrow limit. refresh picks one of
 * three states, loading, empty or the list, and for the list calls rebuildList and, on a wide
 * window, showDetail. A tap goes through onCardTapped, either to the job dialog or to select,
 * which repaints the marks and swaps the pane without a rebuild. The methods share m_jobs and
 * m_cards, where the same index means the same job.
 */
#include "presentation/screens/career/jobs_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/career_jobs_provider.h"
#include "app/providers/job_application_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/job_dialogs.h"
#include "presentation/screens/career/tappable_card.h"

using namespace Qt::StringLiterals;

namespace {

QWidget* line(QWidget* parent)
{
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(CareerColors::border.name()));
    return divider;
}

// One fact as an icon and a text. The name goes on the label and not on the box, so a search by
// that name finds the text itself. The zero margins keep the row in line with the labels above and
// below it.
QWidget* factLine(char16_t icon, const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, 18, CareerColors::darkTeal, box));
    QLabel* label = careerLabel(text, 34, 500, CareerColors::ink, box, true);
    label->setObjectName(name);
    row->addWidget(label, 1);
    return box;
}

// The detail pane's white rounded panel.
class PanePanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(CareerColors::border, 1));
        p.setBrush(Qt::white);
        // A pen 1 wide is centred on its path, so the inset of half a pixel keeps the border
        // inside the widget. For a width of 100 the path runs from 0.5 to 99.5 and the stroke
        // covers 0 to 1 and 99 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

}

// The order matters: m_narrow and m_outer must be set before the first refresh, which reads both.
// The signals are connected before ensureLoaded, so a change it brings about reaches refresh, and
// the refresh before it draws what the provider already holds.
JobsView::JobsView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"jobsView"_s);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, CareerColors::pageBackground);
    setPalette(background);
    m_outer = new QVBoxLayout(this);
    m_narrow = windowIsNarrow();

    platform::ProviderRegistry& registry = AppProvider::registry();
    auto& jobs = registry.of<CareerJobsProvider>();
    connect(&jobs, &platform::ChangeNotifier::changed, this, &JobsView::refresh);
    connect(&registry.of<JobApplicationProvider>(), &platform::ChangeNotifier::changed, this, &JobsView::refresh);
    refresh();
    jobs.ensureLoaded();
}

// Measures the window and not this view, so anything beside the view doesn't count. A width of 767
// is narrow, 768 is wide. A view without a parent is its own window.
bool JobsView::windowIsNarrow() const
{
    return window()->width() < kNarrowBelow;
}

void JobsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = windowIsNarrow();
    // Rebuilds only when the limit is crossed: going from 800 to 760 does, going from 800 to 900
    // is left to the layouts.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        refresh();
    }
}

// Throws the old widgets away and builds the current state from nothing. The list of cards and the
// pointers to the scroll area and the pane are reset along with the layout, so that showDetail
// doesn't try to remove a pane of the previous build, and the accessors give null while loading or
// when there are no jobs.
void JobsView::refresh()
{
    clearLayout(m_outer);
    m_cards.clear();
    m_listScroll = nullptr;
    m_detail = nullptr;
    const int padding = m_narrow ? 16 : 32;
    m_outer->setContentsMargins(padding, padding, padding, padding);
    m_outer->setSpacing(0);

    const auto& provider = AppProvider::registry().of<CareerJobsProvider>();
    // Returns before m_jobs and m_selectedJob are touched, so the selection outlives the loading
    // state and can be matched against the new list.
    if (provider.isLoading()) {
        m_outer->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* spin = new platform::CircularProgressIndicator(CareerColors::teal, this);
        spin->setObjectName(u"jobsLoading"_s);
        row->addWidget(spin);
        row->addStretch(1);
        m_outer->addLayout(row);
        m_outer->addStretch(1);
        return;
    }
    m_jobs = provider.jobs();
    // m_selectedJob is kept here too, so a job that comes back in a later list is selected again.
    if (m_jobs.isEmpty()) {
        QLabel* none = careerLabel(u"No jobs found at the moment."_s, 36, 500, CareerColors::grey, this, true);
        none->setObjectName(u"noJobsText"_s);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(40, 40, 40, 40);
        m_outer->addWidget(none);
        m_outer->addStretch(1);
        return;
    }
    // The selection follows the job by id across a reload; a job gone from the list gives way to
    // the first one.
    std::optional<CareerJobItem> kept;
    // With ids 7, 8, 9 and job 8 selected, a reload to 8, 9 keeps 8, while a reload to 7, 9
    // selects 7. as_const keeps the loop from detaching the shared list.
    if (m_selectedJob)
        for (const CareerJobItem& job : std::as_const(m_jobs))
            if (job.id() == m_selectedJob->id()) {
                // Takes the reloaded item rather than the old one, so the pane shows its new
                // values.
                kept = job;
                break;
            }
    // Also covers the first run, when nothing is selected yet. first() needs a non-empty list,
    // which the return above ensures.
    m_selectedJob = kept ? kept : std::optional<CareerJobItem>(m_jobs.first());

    QLabel* title = careerLabel(u"Job Board"_s, 52, 700, CareerColors::ink, this);
    title->setObjectName(u"jobBoardTitle"_s);
    m_outer->addWidget(title);
    m_outer->addWidget(careerLabel(u"Find remote and local internship opportunities tailored to your profile."_s, 30,
        400, CareerColors::grey, this, true));
    m_outer->addSpacing(24);

    m_row = new QHBoxLayout;
    m_row->setSpacing(24);
    m_listScroll = new QScrollArea(this);
    m_listScroll->setObjectName(u"jobList"_s);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* listContent = new QWidget;
    listContent->setAutoFillBackground(true);
    // The content fills itself with the view's page colour, so the gaps between the cards match
    // the surroundings.
    listContent->setPalette(palette());
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(0, 0, 4, 0);
    // A spacing of 4 plus the 4 pixels that each of two neighbouring cards keeps gives 12 between
    // them as seen.
    m_list->setSpacing(12 - 8); // the cards keep 4 pixels around them for their shadow
    m_listScroll->setWidget(listContent);
    if (!m_narrow)
        m_listScroll->setFixedWidth(kListWidth);
    // On a wide window the list stays at its fixed width and the pane, added with stretch 1, takes
    // the rest; on a narrow one the list fills the row.
    m_row->addWidget(m_listScroll, m_narrow ? 1 : 0);
    // Needs m_list and m_jobs as set above. showDetail needs m_row, and it runs only on a wide
    // window, so m_detail stays null on a narrow one.
    rebuildList();
    if (!m_narrow)
        showDetail();
    m_outer->addLayout(m_row, 1);
}

// Adds one card for each job, in order. It only appends, so it relies on refresh having emptied
// m_cards and made a new m_list.
void JobsView::rebuildList()
{
    const auto& applications = AppProvider::registry().of<JobApplicationProvider>();
    for (int i = 0; i < m_jobs.size(); ++i) {
        const CareerJobItem& job = m_jobs.at(i);
        auto* card = new TappableCard(m_list->parentWidget(), 12);
        card->setObjectName(u"jobCard"_s);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 16);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        // No card is marked on a narrow window, where a tap opens a dialog and there is no pane
        // for a mark to refer to.
        const bool marked = !m_narrow && m_selectedJob && m_selectedJob->id() == job.id();
        QLabel* title = elidedLabel(job.title(), 35, 700, marked ? CareerColors::teal : CareerColors::ink, card);
        title->setObjectName(u"jobCardTitle"_s);
        top->addWidget(title, 1);
        const bool applied = isJobApplied(job, applications);
        // The "Applied" chip takes the place of the job type, so a card has one chip in either
        // case.
        QLabel* tag = applied ? chip(u"Applied"_s, QColor(0xE8, 0xF5, 0xE9), CareerColors::green, card, true)
                              : chip(job.jobType(), CareerColors::chipGrey, CareerColors::grey, card);
        tag->setObjectName(u"jobCardChip"_s);
        top->addWidget(tag);
        column->addLayout(top);
        column->addWidget(
            elidedLabel(job.companyName() + u" • "_s + job.location(), 32, 400, CareerColors::grey, card));
        column->addWidget(elidedLabel(u"Salary: PKR "_s + job.salary(), 32, 600, CareerColors::darkTeal, card));
        card->setMarked(marked, false);
        // The card remembers its index and not its job. That holds because refresh discards the
        // cards before it replaces m_jobs.
        connect(card, &TappableCard::clicked, this, [this, i] { onCardTapped(i); });
        m_list->addWidget(card);
        m_cards << card;
    }
    m_list->addStretch(1);
}

void JobsView::onCardTapped(int index)
{
    if (index < 0 || index >= m_jobs.size())
        return;
    // A copy, not a reference into m_jobs, so it stays valid if refresh replaces the list during
    // the calls below.
    const CareerJobItem job = m_jobs.at(index);
    if (m_narrow) {
        showJobDetailDialog(this, job);
        return;
    }
    select(job);
}

// Changes the existing cards in place, so the list keeps its widgets and its scroll position. The
// title colours must match those that rebuildList chooses, or a card would look different after
// the next refresh.
void JobsView::select(const CareerJobItem& job)
{
    m_selectedJob = job;
    for (int i = 0; i < m_cards.size(); ++i) {
        const bool marked = m_jobs.at(i).id() == job.id();
        m_cards.at(i)->setMarked(marked);
        if (auto* title = m_cards.at(i)->findChild<QLabel*>(u"jobCardTitle"_s)) {
            QPalette palette = title->palette();
            palette.setColor(QPalette::WindowText, marked ? CareerColors::teal : CareerColors::ink);
            title->setPalette(palette);
        }
    }
    showDetail();
}

void JobsView::showDetail()
{
    // The old pane leaves the layout and is hidden at once, but deleted only when control is back
    // in the event loop, so an event still being handled in it doesn't lose its widget.
    if (m_detail) {
        m_row->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (!m_selectedJob)
        return;
    m_detail = buildJobDetailPane(*m_selectedJob);
    m_row->addWidget(m_detail, 1);
}

// Builds the pane for the job passed in without touching the selection or the layout; the caller
// places it. The button's text and state are fixed here, and a change in the providers shows
// because refresh builds a new pane.
QWidget* JobsView::buildJobDetailPane(const CareerJobItem& job)
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"jobDetailPane"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector names this one scroll area, so the transparent background isn't passed on to
    // the widgets inside it. The viewport is a widget of its own and is told separately not to
    // fill.
    scroll->setStyleSheet(u"QScrollArea#jobDetailPane { background: transparent; }"_s);
    scroll->viewport()->setAutoFillBackground(false);
    auto* panel = new PanePanel;
    panel->setObjectName(u"jobDetailPanel"_s);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);

    const bool closed = isJobClosed(job);
    auto* chips = new QHBoxLayout;
    QLabel* type = chip(job.jobType(), CareerColors::lightTeal, CareerColors::darkTeal, panel, true);
    type->setObjectName(u"paneTypeChip"_s);
    chips->addWidget(type);
    chips->addStretch(1);
    QLabel* status = closed ? chip(job.status(), QColor(0xFD, 0xE8, 0xE8), CareerColors::eventDark, panel, true)
                            : chip(job.status(), QColor(0xE8, 0xF5, 0xE9), CareerColors::green, panel, true);
    status->setObjectName(u"paneStatusChip"_s);
    // Keeps the outcome on the label as a dynamic property, so it can be read without comparing
    // colours.
    status->setProperty("closed", closed);
    chips->addWidget(status);
    column->addLayout(chips);

    QLabel* title = careerLabel(job.title(), 48, 700, CareerColors::ink, panel, true);
    title->setObjectName(u"paneTitle"_s);
    column->addWidget(title);
    column->addWidget(
        careerLabel(job.companyName() + u" • "_s + job.industryName(), 34, 400, CareerColors::grey, panel, true));

    const auto& applications = AppProvider::registry().of<JobApplicationProvider>();
    const bool applied = isJobApplied(job, applications);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Applied wins over closed: a job that is both reads "Applied" and gets the green colours,
    // while one that is only closed reads "Closed" in grey. Both are disabled.
    auto* apply = new QPushButton(applied ? u"Applied"_s : (closed ? u"Closed"_s : u"Apply Now"_s), panel);
    apply->setObjectName(u"paneApply"_s);
    apply->setCursor(Qt::PointingHandCursor);
    apply->setEnabled(!closed && !applied && !applications.isApplying());
    styleApplyButton(apply, applied);
    // The job is captured by value, so the button doesn't depend on the reference passed in or on
    // m_jobs.
    connect(apply, &QPushButton::clicked, this, [this, job] { showResumeSelectionDialog(this, job); });
    buttons->addWidget(apply);
    for (const auto& [icon, tip] : { std::pair { platform::MaterialIcons::bookmarkBorder, u"Save"_s },
             std::pair { platform::MaterialIcons::share, u"Share"_s } }) {
        auto* button = new QToolButton(panel);
        button->setAutoRaise(true);
        button->setToolTip(tip);
        button->setIcon(platform::MaterialIcons::icon(icon, 22, CareerColors::grey));
        button->setIconSize(QSize(22, 22));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    column->addWidget(line(panel));
    column->addWidget(careerLabel(u"Job Details"_s, 40, 700, CareerColors::ink, panel));
    column->addWidget(
        factLine(platform::MaterialIcons::payments, u"Salary: PKR "_s + job.salary(), u"paneSalary"_s, panel));
    column->addWidget(
        factLine(platform::MaterialIcons::locationOn, u"Location: "_s + job.location(), u"paneLocation"_s, panel));
    column->addWidget(
        factLine(platform::MaterialIcons::dateRange, u"Deadline: "_s + job.applyBy(), u"paneDeadline"_s, panel));

    column->addWidget(line(panel));
    column->addWidget(careerLabel(u"Job Description"_s, 40, 700, CareerColors::ink, panel));
    QLabel* description = careerLabel(job.jobDescription(), 34, 400, CareerColors::ink, panel, true);
    description->setObjectName(u"paneDescription"_s);
    column->addWidget(description);

    const QString& responsibilities = job.jobResponsibilities();
    // These two texts stand for no responsibilities and leave the section out, divider included.
    // The match is exact, in letter case and spaces.
    if (responsibilities != u"N/A" && responsibilities != u"Active") {
        column->addWidget(line(panel));
        QLabel* heading = careerLabel(u"Responsibilities"_s, 40, 700, CareerColors::ink, panel);
        heading->setObjectName(u"paneResponsibilitiesHeading"_s);
        column->addWidget(heading);
        QLabel* text = careerLabel(responsibilities, 34, 400, CareerColors::ink, panel, true);
        text->setObjectName(u"paneResponsibilities"_s);
        column->addWidget(text);
    }
    column->addStretch(1);
    // The scroll area takes ownership of the panel, which was made without a parent.
    scroll->setWidget(panel);
    return scroll;
}
