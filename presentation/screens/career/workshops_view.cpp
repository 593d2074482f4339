/*
 * Shows the workshops as a scrolling list of cards and one workshop's tests in a sheet at the foot
 * of the window. Both work from the WorkshopContentProvider in the app registry: the list is torn
 * down and rebuilt on each of its change signals, while an open sheet keeps its own copy of the
 * workshop. A tap on a card or on one of its chips opens the sheet. A tap on a test there closes
 * the sheet, asks the provider to fetch that test's questions and pushes the questions page,
 * handing over only the title, type and workshop id.
 */
#include "presentation/screens/career/workshops_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/workshop_content_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/flow_layout.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_cards.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/tappable_card.h"
#include "presentation/screens/career/workshop_questions_view.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kSlate = QColor(0x33, 0x41, 0x55);
// Status colour of a test that is not submitted; submitted ones are green.
const QColor kAmber = QColor(0xB4, 0x53, 0x09);

// Looks the provider up again on each call, so nothing here stores a reference to it.
WorkshopContentProvider& content()
{
    return AppProvider::registry().of<WorkshopContentProvider>();
}

// A tappable chip with an icon: one kind of test of a workshop.
QPushButton* testTypeChip(const TestTypeItem& type, QWidget* parent)
{
    // The number in brackets counts the tests of this type: a type "Quiz" with three titles reads
    // "Quiz (3)", and one without titles reads "Quiz (0)".
    auto* button = new QPushButton(type.type() + u" ("_s + QString::number(type.titles().size()) + u')', parent);
    button->setObjectName(u"testTypeChip"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::assignment, 16, CareerColors::darkTeal));
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 5px 12px; font-family: Inter; font-weight: 600; }"
                          " QPushButton:hover { background: %4; }"_s.arg(CareerColors::lightTeal.name(),
                              CareerColors::darkTeal.name(), CareerColors::border.name(), CareerColors::mint.name()));
    return button;
}

// The rounded white panel of a kind of test in the sheet.
class TypePanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(CareerColors::border, 1));
        p.setBrush(QColor(0xF9, 0xFA, 0xFB));
        // A one-pixel pen is centred on its path, so the rectangle is pulled in by half a pixel.
        // In a widget 200 wide it runs from 0.5 to 199.5, and the border fills whole pixels
        // instead of being cut off at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// One test of the sheet: icon, title and its submission status; a tap opens it.
class TitleTile final : public QPushButton {
public:
    // The button has no text of its own; child labels in a layout show everything. The two text
    // labels let mouse events through, so that a press on them reaches the button.
    TitleTile(const TestTitleItem& title, QWidget* parent)
        : QPushButton(parent)
    {
        setObjectName(u"testTitleTile"_s);
        setCursor(Qt::PointingHandCursor);
        // Without button text, assistive tools would have no name to read out.
        setAccessibleName(title.title());
        setStyleSheet(
            u"QPushButton { background: white; border: 1px solid %1; border-radius: 8px; }"
            " QPushButton:hover { background: %2; }"_s.arg(CareerColors::border.name(), CareerColors::chipGrey.name()));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(iconLabel(platform::MaterialIcons::assignment, 20, CareerColors::teal, this));
        QLabel* name = careerLabel(title.title(), 34, 700, CareerColors::ink, this, true);
        name->setObjectName(u"testTitle"_s);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name, 1);
        const bool submitted = title.isSubmitted();
        QLabel* status = careerLabel(
            u"Submitted: "_s + title.submissionStatus(), 30, 600, submitted ? CareerColors::green : kAmber, this);
        status->setObjectName(u"submissionStatus"_s);
        // Keeps the state readable on the label itself, apart from its wording and colour.
        status->setProperty("submitted", submitted);
        status->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(status);
    }

    // QPushButton works out its size from its own text and icon, which are empty here. Both hints
    // therefore come from the layout; otherwise the tile would be too small for its labels.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
};

}

// ---- The list -------------------------------------------------------------------------------

WorkshopsView::WorkshopsView(QWidget* parent)
    : QWidget(parent)
{
    // The order in this constructor matters: m_list must sit in the page's layout before the first
    // build, and the change signal is connected before the fetch is started, so that its changes
    // are seen.
    setObjectName(u"workshopsView"_s);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, CareerColors::pageBackground);
    setPalette(background);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"workshopsScroll"_s);
    // The page follows the width of the viewport, which is needed because the horizontal scroll
    // bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    page->setPalette(background);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 28, 32, 32);
    column->setSpacing(0);
    QLabel* heading = careerLabel(u"Workshops & Programs"_s, 52, 700, CareerColors::ink, page, true);
    heading->setObjectName(u"workshopsHeading"_s);
    column->addWidget(heading);
    column->addSpacing(4);
    column->addWidget(careerLabel(u"Explore live workshops, interactive sessions, and skill training."_s, 30, 400,
        CareerColors::grey, page, true));
    column->addSpacing(24);
    // Until it is added to the page's layout this has no parent widget, and the build methods take
    // the parent of new widgets from it.
    m_list = new QVBoxLayout;
    m_list->setSpacing(16);
    column->addLayout(m_list);
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll);

    WorkshopContentProvider& provider = content();
    connect(&provider, &platform::ChangeNotifier::changed, this, &WorkshopsView::buildDynamicWorkshopsList);
    // Draws what the provider holds now, without waiting for the fetch that the event loop starts
    // later.
    buildDynamicWorkshopsList();
    // Each time the tab is shown, after its first frame.
    QTimer::singleShot(0, this, [] { content().fetchWorkshopData(); });
}

// Rebuilds the list from nothing and shows exactly one state. Loading comes before an error, and
// an error before the empty text: while a load runs, an error message still set in the provider is
// not shown, only the spinner.
void WorkshopsView::buildDynamicWorkshopsList()
{
    clearLayout(m_list);
    // The cards listed here are the ones just cleared from the layout, so both must be emptied
    // together.
    m_cards.clear();
    QWidget* page = m_list->parentWidget();
    const WorkshopContentProvider& provider = content();
    if (provider.isLoading()) {
        auto* row = new QHBoxLayout;
        // Equal stretches on both sides keep the spinner in the middle.
        row->addStretch(1);
        auto* spin = new platform::CircularProgressIndicator(CareerColors::teal, page);
        spin->setObjectName(u"workshopsLoading"_s);
        row->addWidget(spin);
        row->addStretch(1);
        m_list->addSpacing(40);
        m_list->addLayout(row);
        return;
    }
    if (!provider.errorMessage().isEmpty()) {
        QLabel* error = careerLabel(provider.errorMessage(), 34, 500, CareerColors::eventRed, page, true);
        error->setObjectName(u"workshopsError"_s);
        error->setAlignment(Qt::AlignCenter);
        error->setContentsMargins(24, 40, 24, 40);
        m_list->addWidget(error);
        return;
    }
    if (provider.workshops().isEmpty()) {
        QLabel* none = careerLabel(u"No recent workshops found."_s, 34, 500, CareerColors::grey, page, true);
        none->setObjectName(u"noWorkshopsText"_s);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(24, 40, 24, 40);
        m_list->addWidget(none);
        return;
    }
    QLabel* recent = careerLabel(u"Recent Workshops"_s, 40, 700, CareerColors::ink, page);
    recent->setObjectName(u"recentWorkshopsHeading"_s);
    m_list->addWidget(recent);
    for (const WorkshopItem& workshop : provider.workshops())
        m_list->addWidget(buildWorkshopCard(workshop));
}

// Builds one card and records it in m_cards, which therefore follows the order of the provider's
// workshops. The caller must still add the returned card to the layout.
QWidget* WorkshopsView::buildWorkshopCard(const WorkshopItem& workshop)
{
    auto* card = new TappableCard(m_list->parentWidget(), 12);
    card->setObjectName(u"workshopCard"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 14);
    column->setSpacing(12);
    // The second line joins three fields: campus "A", city "B" and date "C" give "A, B • Date: C".
    QWidget* info = buildRecommendedCard(platform::MaterialIcons::palette,
        workshop.campus() + u", "_s + workshop.city() + u" • Date: "_s + workshop.date(),
        u"Remaining Attempts: "_s + QString::number(workshop.remainingAttempts()), CareerColors::chipGrey, kSlate,
        workshop.title());
    info->setParent(card);
    // Lets clicks on the info block fall through to the card beneath it, which opens the sheet.
    info->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(info);

    auto* chips = new QWidget(card);
    chips->setObjectName(u"workshopChips"_s);
    auto* flow = new platform::FlowLayout(chips, 8, 8);
    flow->setContentsMargins(4, 0, 4, 0);
    // With no types a plain label stands in for the buttons. The card itself can still be tapped,
    // and the sheet then shows its own text for this case.
    if (workshop.testTypes().isEmpty()) {
        QLabel* none = chip(u"No Tests Available"_s, CareerColors::chipGrey, CareerColors::grey, chips);
        none->setObjectName(u"noTestsChip"_s);
        flow->addWidget(none);
    }
    for (const TestTypeItem& type : workshop.testTypes()) {
        QPushButton* button = testTypeChip(type, chips);
        // The workshop is captured by value, because the reference from the loop belongs to the
        // provider, whose list can change before the tap. Each chip opens the whole sheet, not
        // only its own type.
        connect(button, &QPushButton::clicked, this, [this, workshop] { showTestTypesBottomSheet(this, workshop); });
        flow->addWidget(button);
    }
    column->addWidget(chips);
    connect(card, &TappableCard::clicked, this, [this, workshop] { showTestTypesBottomSheet(this, workshop); });
    m_cards << card;
    return card;
}

void WorkshopsView::showTestTypesBottomSheet(const QWidget* context, const WorkshopItem& workshop)
{
    platform::DialogOptions options;
    options.name = u"testTypesSheet"_s;
    options.placement = platform::DialogPlacement::Foot;
    // The literals are doubles on purpose: 9 / 16 in integers would be 0. Tests that do not fit
    // the limited height are reached by scrolling inside the sheet.
    options.maxHeightFactor = 9.0 / 16.0;
    options.transition = platform::DialogTransition::SlideFromBottom;
    options.transitionMs = 200;
    // The builder owns a copy of the workshop, so it does not depend on how long the caller's
    // argument lives.
    std::function<QWidget*()> build = [workshop] { return new TestTypesSheet(workshop); };
    platform::showDialog(context, std::move(build), options); // ends when it closes; nothing to wait for
}

// ---- The sheet ------------------------------------------------------------------------------

TestTypesSheet::TestTypesSheet(const WorkshopItem& workshop, QWidget* parent)
    : QWidget(parent)
    , m_workshop(workshop)
{
    // The sheet takes one of two forms. With tests, the header stays put above a scrolling list;
    // without, a single text follows the header and m_content is never assigned. sizeHint() tells
    // the two apart by m_content.
    setObjectName(u"testTypesSheet"_s);
    // Leaves the corners outside the rounded shape drawn in paintEvent() see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 20);
    column->setSpacing(0);

    m_header = new QWidget(this);
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    auto* handle = new QWidget(m_header);
    handle->setFixedSize(36, 4);
    // The radius is half the height of 4, which makes the ends of the handle fully round.
    handle->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(CareerColors::disabledGrey.name()));
    header->addWidget(handle, 0, Qt::AlignHCenter);
    header->addSpacing(12);
    QLabel* sheetTitle = careerLabel(workshop.title(), 44, 700, CareerColors::ink, m_header, true);
    sheetTitle->setObjectName(u"sheetTitle"_s);
    header->addWidget(sheetTitle);
    header->addWidget(careerLabel(u"Available Tests & Assignments"_s, 32, 400, CareerColors::grey, m_header));
    header->addSpacing(16);
    column->addWidget(m_header);

    if (workshop.testTypes().isEmpty()) {
        QLabel* none
            = careerLabel(u"No test types available for this workshop."_s, 34, 500, CareerColors::grey, this, true);
        none->setObjectName(u"noTestTypesText"_s);
        none->setContentsMargins(0, 8, 0, 16);
        // Must stay the second item of the column, right after the header, since sizeHint() reads
        // it by index 1.
        column->addWidget(none);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"sheetTestList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, its viewport and the content lie over the white shape the sheet paints, so
    // each gets a white palette; otherwise the default window colour could show through behind the
    // panels.
    QPalette white = scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll->setPalette(white);
    scroll->viewport()->setPalette(white);
    scroll->viewport()->setAutoFillBackground(true);
    m_content = new QWidget;
    m_content->setObjectName(u"sheetTestListContent"_s);
    m_content->setPalette(white);
    m_content->setAutoFillBackground(true);
    auto* list = new QVBoxLayout(m_content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(16);
    // One panel per type with one tile per title inside. A type without titles still gets its
    // panel, with just the name and the attendance.
    for (const TestTypeItem& type : workshop.testTypes()) {
        auto* panel = new TypePanel(m_content);
        panel->setObjectName(u"testTypePanel"_s);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(14, 12, 14, 14);
        inner->setSpacing(8);
        auto* top = new QHBoxLayout;
        QLabel* name = careerLabel(type.type(), 38, 700, CareerColors::ink, panel, true);
        name->setObjectName(u"testTypeName"_s);
        // The name takes the free width and may grow to several lines; the attendance chip keeps
        // its own width and stays level with the first line.
        top->addWidget(name, 1);
        QLabel* attendance
            = chip(u"Attendance: "_s + type.attendance(), CareerColors::lightTeal, CareerColors::darkTeal, panel, true);
        attendance->setObjectName(u"attendanceChip"_s);
        top->addWidget(attendance, 0, Qt::AlignTop);
        inner->addLayout(top);
        for (const TestTitleItem& title : type.titles()) {
            auto* tile = new TitleTile(title, panel);
            // Title and type are copied into the handler because the loop variables are gone by
            // the time of a tap.
            connect(tile, &QPushButton::clicked, this,
                [this, testTitle = title.title(), testType = type.type()] { openTest(testTitle, testType); });
            inner->addWidget(tile);
        }
        list->addWidget(panel);
    }
    // Keeps the panels at the top when the list is shorter than the sheet.
    list->addStretch(1);
    scroll->setWidget(m_content);
    m_scroll = scroll;
    column->addWidget(scroll, 1);
}

// Asks for the height at which nothing needs scrolling; the dialog's height limit may give less.
// Margins of 12 and 20, a header of 100 and a content of 300 make 432. The column's spacing is 0,
// so a gap set there would have to be added here too.
QSize TestTypesSheet::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    int height = margins.top() + margins.bottom() + m_header->sizeHint().height();
    // Measures the content directly, because a QScrollArea caps its own size hint and a long list
    // would come out too short.
    if (m_content)
        height += m_content->sizeHint().height();
    else
        height += layout()->itemAt(1)->sizeHint().height();
    return { 720, height };
}

void TestTypesSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Rounded at the top only: the sheet stands on the window's foot.
    constexpr double radius = 20;
    QPainterPath path;
    const QRectF r = rect();
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    // The control point is the square corner itself. In a widget starting at 0,0 the curve leaves
    // the left side at (0, 20) and meets the top at (20, 0).
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() + 1 - radius, r.top());
    path.quadTo(QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.top() + radius));
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, Qt::white);
}

// Swaps the sheet for the questions page: close the sheet, start the fetch, push the page.
void TestTypesSheet::openTest(const QString& title, const QString& type)
{
    // Both are read before the sheet is dismissed, since the lookup starts from this widget and
    // the id comes from its member.
    platform::Navigator* nav = platform::Navigator::of(this);
    const QString workshopId = m_workshop.id();
    // There is no overlay when the sheet is not inside a dialog; the rest still runs.
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
    // Requested before the page is pushed, and also when no navigator is found, in which case no
    // page follows.
    content().fetchWorkshopQuestions(title, type, workshopId);
    if (!nav)
        return;
    // Captures copies of the strings, so the page can be built without the sheet.
    platform::Route::Builder build
        = [title, type, workshopId] { return new WorkshopQuestionsView(title, type, workshopId); };
    // The navigator takes over ownership of the route.
    nav->push(std::make_unique<platform::Route>(
        std::move(build), platform::Route::Kind::Page, platform::RouteSettings { u"workshopQuestions"_s, {} }));
}
