/*
 * Sets two date boxes made by the caller side by side, with a day count and an optional hint below
 * them. No dates are worked out here: whoever owns the form pushes the count and the hint in
 * through the setters. Everything that depends on screen size sits in one method, run once during
 * construction and again each time the screen metrics change.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/leave_date_range.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/requests/widgets/date_picker_box.h"
#include "presentation/screens/dashboard/pages/requests/widgets/field_label.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

// Both boxes must be non-null, since they are named at once. The layouts make them children of
// this widget, which then deletes them with itself.
LeaveDateRange::LeaveDateRange(DatePickerBox* startBox, DatePickerBox* endBox, QWidget* parent)
    : QWidget(parent)
    , m_start(startBox)
    , m_end(endBox)
{
    setObjectName(u"leaveDateRange"_s);
    m_start->setObjectName(u"startDateBox"_s);
    m_end->setObjectName(u"endDateBox"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_columns = new QGridLayout;
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->addWidget(new FieldLabel(u"Date Range"_s, true, this), 0, 0);
    m_columns->addWidget(new FieldLabel(u"End Date"_s, true, this), 0, 1);
    m_columns->addWidget(m_start, 1, 0);
    m_columns->addWidget(m_end, 1, 1);
    m_columns->setColumnStretch(0, 1);
    m_columns->setColumnStretch(1, 1);
    layout->addLayout(m_columns);

    m_total = new QLabel(this);
    m_total->setObjectName(u"totalDaysLabel"_s);
    m_hint = new QLabel(this);
    m_hint->setObjectName(u"dateHintLabel"_s);
    m_hint->hide();
    layout->addWidget(m_total);
    layout->addWidget(m_hint);
    setTotalDays(0);

    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &LeaveDateRange::applyMetrics);
    // The signal reports later changes only, so the first sizes are set here, once the grid and
    // both labels exist.
    applyMetrics();
}

void LeaveDateRange::applyMetrics()
{
    m_columns->setHorizontalSpacing(qRound(platform::ScreenUtil::w(10)));
    m_columns->setVerticalSpacing(qRound(platform::ScreenUtil::h(6)));
    layout()->setSpacing(qRound(platform::ScreenUtil::h(6)));
    CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 10).applyTo(m_total);
    CustomTextWidget::bodyTextNormal(AppColors::red, 9).applyTo(m_hint);
}

void LeaveDateRange::setTotalDays(int days)
{
    m_total->setText(u"Total Selected Days: "_s + QString::number(days));
}

void LeaveDateRange::setDateHint(const QString& hint)
{
    m_hint->setText(hint);
    // A hidden label takes no room in the layout, so the widget gets shorter without a hint.
    m_hint->setVisible(!hint.isEmpty());
}
