/*
 * Shows attendance as a header over a stack that holds a spinner, the history list and a no-data
 * label. The page takes the subject name from the shared AttendanceProvider into a provider of its
 * own, listens to that one and then starts its load. Each change notification runs refresh(),
 * which picks the stack's layer from the provider's state. The shared provider's subject is
 * cleared later, from the event loop.
 */
#include "presentation/screens/dashboard/pages/attendance/attendance_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/attendance_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_header.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_history_list.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 20;

QString titleFor(const std::optional<QString>& subject)
{
    // A missing subject and an empty one both fall back to the default title.
    return subject && !subject->isEmpty() ? *subject : AttendancePage::defaultTitle;
}

}

AttendancePage::AttendancePage(QWidget* parent)
    : QWidget(parent)
    , m_provider(std::make_unique<AttendanceProvider>(AppProvider::registry().of<AttendanceProvider>().subjectName()))
{
    setObjectName(u"attendancePage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(pal);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_bar = new GlobalAppBar(titleFor(m_provider->subjectName()));
    page->addWidget(m_bar);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(kMargin, 12, kMargin, 0);
    content->setSpacing(0);
    m_header = new AttendanceHeader(*m_provider, this);
    content->addWidget(m_header);

    m_body = new QStackedWidget(this);
    m_spinnerBox = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(m_spinnerBox);
    auto* spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, m_spinnerBox);
    spinner->setObjectName(u"attendanceSpinner"_s);
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(m_spinnerBox);
    m_history = new AttendanceHistoryList;
    m_body->addWidget(m_history);
    m_noData = new QLabel(noDataText);
    m_noData->setObjectName(u"noDataFound"_s);
    m_noData->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(m_noData, [] { return CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 12); });
    m_body->addWidget(m_noData);
    content->addWidget(m_body, 1);
    page->addLayout(content, 1);

    // Connected before the load starts, so that no change it reports is missed. The direct
    // refresh() sets the first body without waiting for a signal.
    connect(m_provider.get(), &platform::ChangeNotifier::changed, this, &AttendancePage::refresh);
    refresh();
    // The page's own ask; it ends with the page when the page closes first.
    m_provider->getAttendanceData();
    // Once on screen, the chosen course is used up: the drawer's next visit asks for all subjects.
    QTimer::singleShot(0, this, [] {
        // Looked up when the timer fires, and skipped if the registry holds no such provider then.
        // With the page as context object, the call is dropped if the page is destroyed first.
        if (auto* shared = AppProvider::registry().find<AttendanceProvider>())
            shared->clearSubjectName();
    });
}

// Defined here because the unique_ptr's deleter needs the complete AttendanceProvider, which the
// header only declares.
AttendancePage::~AttendancePage() = default;

QWidget* AttendancePage::shownBody() const
{
    return m_body->currentWidget();
}

QWidget* AttendancePage::noDataWidget() const
{
    return m_noData;
}

QWidget* AttendancePage::spinner() const
{
    return m_spinnerBox;
}

void AttendancePage::refresh()
{
    if (m_provider->isLoading()) {
        // The list keeps its former records behind the spinner; they are replaced once loading has
        // ended.
        m_body->setCurrentWidget(m_spinnerBox);
        return;
    }
    m_history->setRecords(m_provider->historyList());
    // The cast gives the conditional one common type, as neither widget pointer converts to the
    // other.
    m_body->setCurrentWidget(m_provider->historyList().isEmpty() ? static_cast<QWidget*>(m_noData) : m_history);
}
