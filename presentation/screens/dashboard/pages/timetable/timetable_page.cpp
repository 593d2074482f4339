/*
 * Joins the weekday header to a body that switches between a shimmer and the class list. All parts
 * work on one provider from the registry: the header sends it the chosen day, and its change
 * signal updates the list and the page.
 */
#include "presentation/screens/dashboard/pages/timetable/timetable_page.h"

#include <QDate>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/timetable_main_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

TimetablePage::TimetablePage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<TimetableMainProvider>())
{
    setObjectName(u"timetablePage"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header's constructor clears the filtered classes, so it is made before the list takes
    // its first reading.
    m_header = new DateTimelineHeader(m_provider, this);
    column->addWidget(m_header);
    m_body = new QStackedWidget(this);
    m_shimmer = new ShimmerListView;
    m_list = new TimetableListView(m_provider);
    m_body->addWidget(m_shimmer);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    // The list connected earlier, in its constructor, so its cards are rebuilt before this slot
    // brings it to the front.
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
    // The cast gives both branches of the conditional a common pointer type.
    m_body->setCurrentWidget(m_provider.isLoading() ? static_cast<QWidget*>(m_shimmer) : m_list);
}
