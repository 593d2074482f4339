#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class CourseCard;
class CoursesModelProvider;
class QLabel;
class QStackedWidget;

namespace platform {
class RefreshIndicator;
class TileGrid;
}

// "/coursesPage": the student's subjects as a grid of cards, each leading to the subject's
// attendance. F5 fetches the subjects again under the refresh indicator.
class CoursesPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static inline const QString noCoursesText = QStringLiteral("No courses data found");

    explicit CoursesPage(QWidget* parent = nullptr);

    QList<CourseCard*> cards() const;
    QWidget* shownBody() const;
    QWidget* spinner() const { return m_spinner; }
    QWidget* grid() const;
    QLabel* noCoursesLabel() const { return m_empty; }
    platform::RefreshIndicator* refreshIndicator() const { return m_indicator; }

    // F5: the subjects fetched again under the refresh indicator.
    QCoro::Task<> refreshCourses();

private:
    void refresh();

    CoursesModelProvider& m_provider;
    QStackedWidget* m_body = nullptr;
    QWidget* m_spinner = nullptr;
    platform::TileGrid* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    platform::RefreshIndicator* m_indicator = nullptr;
};
