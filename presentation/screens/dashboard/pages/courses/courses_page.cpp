/*
 * Shows the subjects held by the shared CoursesModelProvider as a grid of cards, with a spinner
 * and an empty label as the other layers of the same stack. Each change notification runs
 * refresh(), which picks the layer and builds the cards anew once loading has ended. A card's
 * button stores its subject in the shared AttendanceProvider and pushes the attendance route, so
 * the subject travels through that provider and not as a route argument.
 */
#include "presentation/screens/dashboard/pages/courses/courses_page.h"

#include <QKeySequence>
#include <QLabel>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/routes/app_routes.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/courses/course_card.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 8;

void openAttendance(const QString& subject)
{
    // Set before the push, because AttendancePage reads the subject in its constructor.
    AppProvider::registry().of<AttendanceProvider>().setSubjectName(subject);
    if (platform::Navigator* nav = platform::Navigator::root())
        nav->pushNamed(AppRoutes::attendancePage);
}

}

CoursesPage::CoursesPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<CoursesModelProvider>())
{
    setObjectName(u"coursesPage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(pal);

    auto* content = new QWidget;
    auto* margin = new QVBoxLayout(content);
    margin->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_body = new QStackedWidget(content);

    m_spinner = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(m_spinner);
    spinnerColumn->setContentsMargins(0, 80, 0, 0);
    auto* spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, m_spinner);
    spinner->setObjectName(u"coursesSpinner"_s);
    spinnerColumn->addWidget(spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_body->addWidget(m_spinner);

    m_grid = new platform::TileGrid(kColumns, 0);
    m_grid->setObjectName(u"coursesGrid"_s);
    m_grid->setAspect(1 / 1.9);
    m_body->addWidget(m_grid);

    m_empty = new QLabel(noCoursesText);
    m_empty->setObjectName(u"noCoursesFound"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 80, 0, 0);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextBold(Qt::black, 14); });
    m_body->addWidget(m_empty);
    margin->addWidget(m_body);

    // Has to be set before the first refresh() below, which asks m_indicator whether it is
    // refreshing.
    m_indicator
        = buildRefreshablePage(this, u"Courses"_s, content, kMargin, [this] { return m_provider.fetchCourses(); });

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &CoursesPage::refresh);
    refresh();
}

QCoro::Task<> CoursesPage::refreshCourses()
{
    // Goes through the indicator and not straight to the provider, so that refresh() can tell this
    // load from others and leave the cards in place.
    co_await m_indicator->refresh();
}

QList<CourseCard*> CoursesPage::cards() const
{
    QList<CourseCard*> list;
    for (QWidget* tile : m_grid->tiles())
        if (auto* card = qobject_cast<CourseCard*>(tile))
            list << card;
    return list;
}

QWidget* CoursesPage::shownBody() const
{
    return m_body->currentWidget();
}

QWidget* CoursesPage::grid() const
{
    return m_grid;
}

void CoursesPage::refresh()
{
    // The refresh indicator stands for the load it started; the spinner only for other loads.
    if (m_provider.isLoading() && !m_indicator->isRefreshing()) {
        showListState(m_body, m_spinner);
        return;
    }
    // Still loading at this point means the load is the indicator's own, so the body shown stays
    // until a later notification.
    if (m_provider.isLoading())
        return;
    const QList<Subjects>& subjects = m_provider.subjectsList();
    // Cleared before the check for an empty list, so that no former card is left in the grid or in
    // cards().
    m_grid->clear();
    if (subjects.isEmpty()) {
        showListState(m_body, m_empty);
        return;
    }
    // Each build draws the cards' colours anew.
    const QList<CourseColor>& colours = m_provider.courseColors();
    for (const Subjects& subject : subjects) {
        const QString name = subject.subjectName().value_or(QString());
        // A missing name or section counts as empty. "Maths" in section "B" reads "Maths  B" on
        // the card, while the button passes on "Maths" alone.
        const QString text = name + u"  "_s + subject.sectionName().value_or(QString());
        // bounded(n) gives an index from 0 to n - 1, which needs a list with entries, so an empty
        // one falls back to white. Cards draw independently and may share a colour.
        const QColor colour = colours.isEmpty()
            ? AppColors::white
            : colours.at(int(QRandomGenerator::global()->bounded(int(colours.size())))).color;
        // The name is captured by value, because the button is pressed after this loop's locals
        // are gone.
        m_grid->addTile(new CourseCard(text, colour, [name] { openAttendance(name); }));
    }
    showListState(m_body, m_grid);
}
