/*
 * Shows the current date above a row of weekday chips and passes the picked day to the timetable
 * provider. Chips are created in the order of the provider's weekdays, so one index serves for the
 * chip, the selection and the day's name. A click runs selectDay(), which recolours the chips and
 * then tells the provider. Chip geometry is set by hand on each resize, not by a layout.
 */
#include "presentation/screens/dashboard/pages/timetable/date_timeline_header.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/timetable_main_provider.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_layout.h"
#include "presentation/screens/dashboard/pages/timetable/week_day_chip.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using TimetableLayout::plainScrollArea;

namespace {

constexpr int kMargin = TimetableLayout::margin;
constexpr int kChipGap = 4;
constexpr int kMinChipWidth = 48;

}

DateTimelineHeader::DateTimelineHeader(TimetableMainProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"dateTimelineHeader"_s);
    // A new strip has no chip chosen, so it must not list the classes of a day chosen before.
    m_provider.clearFilteredTimetable();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 12, kMargin, 8);
    column->setSpacing(10);
    m_date = new QLabel(dateText(), this);
    m_date->setObjectName(u"timetableDate"_s);
    platform::applyScaledStyle(m_date, [] { return CustomTextWidget::bodyTextBold(Qt::black, 14); });
    column->addWidget(m_date);

    m_strip = new QWidget;
    m_strip->setObjectName(u"weekDayStrip"_s);
    const QStringList days = m_provider.weekDays();
    for (int i = 0; i < days.size(); ++i) {
        // The chip shows three letters, "Monday" as "Mon", and paintChips() finds today by
        // comparing this text with the short English day name. The object name keeps the full day.
        auto* chip = new WeekDayChip(days.at(i).left(3), m_strip);
        chip->setObjectName(u"weekDayChip_"_s + days.at(i));
        connect(chip, &QAbstractButton::clicked, this, [this, i] { selectDay(i); });
        m_chips << chip;
    }
    m_scroll = plainScrollArea(m_strip, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff);
    // placeChips() gives the strip its size, which may be wider than the viewport, so the scroll
    // area must not resize it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setObjectName(u"weekDayScroll"_s);
    column->addWidget(m_scroll);
    paintChips();
}

QString DateTimelineHeader::dateText() const
{
    // The C locale keeps the month name in English whatever the system's language.
    return QLocale::c().toString(QDate::currentDate(), u"dd MMM, yyyy"_s);
}

void DateTimelineHeader::selectDay(int index)
{
    if (index < 0 || index >= m_chips.size())
        return;
    m_selected = index;
    paintChips();
    // The provider gets the full day name, not the chip's short text.
    m_provider.updateDate(m_provider.weekDays().at(index));
}

void DateTimelineHeader::paintChips()
{
    const QString today = englishShortDayName(QDate::currentDate());
    for (int i = 0; i < m_chips.size(); ++i) {
        WeekDayChip* chip = m_chips.at(i);
        // The selection is tested first, so today's chip takes the selected colour once it is
        // picked.
        if (i == m_selected)
            chip->setColor(selectedColor);
        else if (chip->text() == today)
            chip->setColor(todayColor);
        else
            chip->setColor(AppColors::primaryColor);
    }
}

void DateTimelineHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChips();
}

void DateTimelineHeader::placeChips()
{
    // Seven chips share the width; a window too narrow for them scrolls the strip instead.
    const int height = qMax(28, int(platform::ScreenUtil::screenHeight() * 0.07));
    const int available = width() - 2 * kMargin;
    // At width 800 there are 768 pixels for seven chips, so a slot is 109 and a chip 101 wide. At
    // width 360 the share would be 46, so the minimum slot of 56 applies and the strip of 392
    // exceeds the 328 available. The inner qMax avoids a division by zero when there are no chips.
    const int slot = qMax(kMinChipWidth + 2 * kChipGap, available / int(qMax<qsizetype>(1, m_chips.size())));
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setGeometry(i * slot + kChipGap, 0, slot - 2 * kChipGap, height);
    m_strip->setFixedSize(slot * int(m_chips.size()), height);
    const bool scrolls = m_strip->width() > available;
    // The scroll bar takes its height from the viewport, so the area grows by that much when it
    // scrolls and the chips are not cut off.
    m_scroll->setFixedHeight(height + (scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}
