#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class AttendanceHeader;
class AttendanceHistoryList;
class AttendanceProvider;
class GlobalAppBar;
class QLabel;
class QStackedWidget;

namespace platform {
class CircularProgressIndicator;
}

// "/attendancePage": the attendance overall, or of the subject chosen on the courses page, as a
// chart with its legend over the records. The page asks through a provider of its own, which
// goes with the page; its title stays the subject it was opened with.
class AttendancePage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString defaultTitle = QStringLiteral("Attendance");
    static inline const QString noDataText = QStringLiteral("No Data Found");

    explicit AttendancePage(QWidget* parent = nullptr);
    ~AttendancePage() override;

    AttendanceProvider& provider() const { return *m_provider; }
    GlobalAppBar* appBar() const { return m_bar; }
    AttendanceHeader* header() const { return m_header; }
    AttendanceHistoryList* historyList() const { return m_history; }
    // The spinner, the records or "No Data Found", whichever shows.
    QWidget* shownBody() const;
    QWidget* noDataWidget() const;
    QWidget* spinner() const;

private:
    void refresh();

    std::unique_ptr<AttendanceProvider> m_provider;
    GlobalAppBar* m_bar = nullptr;
    AttendanceHeader* m_header = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_spinnerBox = nullptr;
    AttendanceHistoryList* m_history = nullptr;
    QLabel* m_noData = nullptr;
};
