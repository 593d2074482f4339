/*
 * Shows the provider's courses and teachers in two combo boxes and sends the student's choices
 * back to it. The provider holds the state: a choice calls its setters, and its changed signal
 * makes refresh rebuild both lists from what it then holds. Each row carries an id as item data,
 * which the choose methods look up again in the provider's current options. Screen changes go
 * through applyStyles, which touches only frames and fonts.
 */
#include "presentation/screens/dashboard/pages/answer_review/widgets/dropdown_section.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/answer_review_provider.h"
#include "platform/ui/choice_list_style.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinHeight = 48;
constexpr int kMaxHeight = 100;

QComboBox* choiceList(const QString& name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    // The width hint comes from six characters, not from the longest entry, so a long course name
    // cannot push the other list aside.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(6);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The card is white in both themes, so are the lists.
    platform::styleChoiceList(list, platform::ChoiceListColours::light());
    return list;
}

InputFrame* framed(QComboBox* list, const QString& label, QWidget* parent)
{
    auto* frame = new InputFrame(list, parent);
    frame->setLabel(label);
    frame->setMinimumHeight(kMinHeight);
    frame->setMaximumHeight(kMaxHeight);
    return frame;
}

}

DropdownSection::DropdownSection(AnswerReviewProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"dropdownSection"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_courses = choiceList(u"courseList"_s, this);
    m_teachers = choiceList(u"teacherList"_s, this);
    m_courseFrame = framed(m_courses, u"Course"_s, this);
    m_teacherFrame = framed(m_teachers, u"Teacher"_s, this);
    row->addWidget(m_courseFrame, 1);
    row->addWidget(m_teacherFrame, 1);
    // Only a choice the student makes counts, not the lists being filled.
    connect(m_courses, &QComboBox::activated, this, &DropdownSection::chooseCourse);
    connect(m_teachers, &QComboBox::activated, this, &DropdownSection::chooseTeacher);
    // Both lists are rebuilt on each change, so a choice set elsewhere on the provider shows here
    // too.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &DropdownSection::refresh);
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &DropdownSection::applyStyles);
    applyStyles();
    refresh();
}

void DropdownSection::applyStyles()
{
    for (InputFrame* frame : { m_courseFrame, m_teacherFrame })
        frame->setDecoration(InputFrameDecoration::outlined(AppColors::grayColor, 10, 10, Qt::black));
    // The colours are the lists' style sheet's; only the font comes from the text style.
    const QFont font = CustomTextWidget::bodyTextNormal(Qt::black, 10).font();
    for (QComboBox* list : { m_courses, m_teachers }) {
        list->setFont(font);
        // The popup's view is a widget of its own, so it is given the font as well.
        list->view()->setFont(font);
    }
}

void DropdownSection::refresh()
{
    const std::optional<AnswerOptionResponse>& options = m_provider.options();
    const std::optional<Course>& course = m_provider.selectedCourse();
    const std::optional<Teacher>& teacher = m_provider.selectedTeacher();

    // Clearing, filling and setting the index do not emit activated, so a rebuild never calls back
    // into chooseCourse or chooseTeacher.
    m_courses->clear();
    int chosen = -1;
    // Without options the loop runs over an empty list, which leaves the combo box empty and its
    // frame marked empty.
    for (const Course& c : options ? options->courses() : QList<Course>()) {
        // The first match wins. It is looked for before the row is added, so count() is that row's
        // index: with two rows in, a match gets index 2.
        if (chosen < 0 && course && c.courseId() == course->courseId())
            chosen = m_courses->count();
        m_courses->addItem(c.courseName(), c.idText());
    }
    // Adding the first row to an empty combo box makes it current by itself. Setting -1 undoes
    // that when nothing is chosen.
    m_courses->setCurrentIndex(chosen);
    m_courseFrame->setEmpty(chosen < 0);

    m_teachers->clear();
    chosen = -1;
    for (const Teacher& t : options ? options->teachers() : QList<Teacher>()) {
        if (chosen < 0 && teacher && t.teacherId() == teacher->teacherId())
            chosen = m_teachers->count();
        m_teachers->addItem(t.teacherName(), t.teacherId());
    }
    m_teachers->setCurrentIndex(chosen);
    m_teacherFrame->setEmpty(chosen < 0);
    m_teachers->setEnabled(!m_provider.isTeacherLoading());
}

void DropdownSection::chooseCourse(int index)
{
    // The id is copied out first, so it still holds if the setter's change signal rebuilds the
    // list while this method runs.
    const QString id = m_courses->itemData(index).toString();
    const std::optional<AnswerOptionResponse>& options = m_provider.options();
    if (!options)
        return;
    for (const Course& course : options->courses()) {
        if (course.idText() == id) {
            // The course is set before its teachers are asked for. The return then ends the loop,
            // so it does not go on over options these calls may have changed.
            m_provider.setCourse(course);
            m_provider.fetchTeachersByCourse(id);
            return;
        }
    }
}

void DropdownSection::chooseTeacher(int index)
{
    const QString id = m_teachers->itemData(index).toString();
    const std::optional<AnswerOptionResponse>& options = m_provider.options();
    if (!options)
        return;
    for (const Teacher& teacher : options->teachers()) {
        if (teacher.teacherId() == id) {
            m_provider.setTeacher(teacher);
            return;
        }
    }
}
