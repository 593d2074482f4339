#pragma once

#include <QWidget>

class AnswerReviewProvider;
class InputFrame;
class QComboBox;

// The review form's two choice lists side by side: the student's courses, then the teachers of
// the chosen course. Choosing a course clears the teacher at once and loads that course's
// teachers; the teacher list is disabled until they are in.
class DropdownSection final : public QWidget {
    Q_OBJECT
public:
    explicit DropdownSection(AnswerReviewProvider& provider, QWidget* parent = nullptr);

    QComboBox* courseList() const { return m_courses; }
    QComboBox* teacherList() const { return m_teachers; }

private:
    void refresh();
    void chooseCourse(int index);
    void chooseTeacher(int index);
    void applyStyles();

    AnswerReviewProvider& m_provider;
    QComboBox* m_courses = nullptr;
    QComboBox* m_teachers = nullptr;
    InputFrame* m_courseFrame = nullptr;
    InputFrame* m_teacherFrame = nullptr;
};
