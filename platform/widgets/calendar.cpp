#include "platform/widgets/calendar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QTextCharFormat>

namespace platform {

Calendar::Calendar(QWidget* parent)
    : QCalendarWidget(parent)
{ }

void Calendar::setColours(const Colours& colours, const QString& barRules)
{
    // Qt draws the weekends red unless told otherwise; here they are days like the others.
    for (Qt::DayOfWeek day : { Qt::Saturday, Qt::Sunday }) {
        if (weekdayTextFormat(day).foreground().color() == Qt::red)
            setWeekdayTextFormat(day, QTextCharFormat());
    }
    setStyleSheet(barRules
        + QStringLiteral("QCalendarWidget QAbstractItemView { background: %1; alternate-background-color: %1;"
                         " color: %2; selection-background-color: %3; selection-color: %4; outline: 0; }")
              .arg(colours.background.name(), colours.text.name(), colours.selection.name(),
                  colours.selectionText.name()));
}

void Calendar::setDayMarkers(DayMarkers markers)
{
    m_markers = std::move(markers);
    updateCells();
}

void Calendar::setTodayRing(const QColor& color)
{
    m_todayRing = color;
    updateCells();
}

void Calendar::setSelectionShown(bool shown)
{
    if (m_selectionShown == shown)
        return;
    m_selectionShown = shown;
    updateCells();
}

bool Calendar::event(QEvent* event)
{
    if (event->type() != QEvent::LocaleChange)
        return QCalendarWidget::event(event);
    // Qt's calendar takes the new locale's first weekday without moving its selection along, so
    // the grid would mark another day than the selected one; the weekday set is kept instead.
    const Qt::DayOfWeek firstDay = firstDayOfWeek();
    const bool handled = QCalendarWidget::event(event);
    if (firstDayOfWeek() != firstDay)
        setFirstDayOfWeek(firstDay);
    return handled;
}

QRect Calendar::cellRect(QDate date) const
{
    auto* view = findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!view || !date.isValid())
        return {};
    // The grid starts on the week holding the month's first day; header row first.
    const QDate first(yearShown(), monthShown(), 1);
    int lead = (first.dayOfWeek() - int(firstDayOfWeek()) + 7) % 7;
    if (lead == 0)
        lead = 7; // Qt shows a whole week of the month before when the month starts the week
    const qint64 offset = first.addDays(-lead).daysTo(date);
    if (offset < 0 || offset >= 42)
        return {};
    const int headerRows = horizontalHeaderFormat() == NoHorizontalHeader ? 0 : 1;
    const int headerColumns = verticalHeaderFormat() == NoVerticalHeader ? 0 : 1;
    const QModelIndex index = view->model()->index(int(offset / 7) + headerRows, int(offset % 7) + headerColumns);
    const QRect inView = view->visualRect(index);
    return QRect(view->viewport()->mapTo(this, inView.topLeft()), inView.size());
}

void Calendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    const bool inRange = date >= minimumDate() && date <= maximumDate();
    painter->save();
    if (!inRange) {
        painter->fillRect(rect, Qt::white);
        painter->setPen(QColor(0xBD, 0xBD, 0xBD));
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    } else {
        // Every day is drawn here, the selected one by its date: Qt's own drawing marks the cell
        // its view has selected, which can be another day's (the page turned, the weekdays
        // moved), and keeps a pale box on its current cell.
        const auto* view = findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
        const QPalette& colours = view ? view->palette() : palette();
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        QTextCharFormat format = weekdayTextFormat(Qt::DayOfWeek(date.dayOfWeek()));
        format.merge(dateTextFormat(date));
        QColor pen;
        if (m_selectionShown && date == selectedDate()) {
            painter->fillRect(rect, colours.color(group, QPalette::Highlight));
            pen = colours.color(group, QPalette::HighlightedText);
        } else {
            painter->fillRect(rect,
                format.background().style() == Qt::NoBrush ? colours.brush(group, QPalette::Base)
                                                           : format.background());
            pen = format.foreground().style() == Qt::NoBrush ? colours.color(group, QPalette::Text)
                                                             : format.foreground().color();
            if (date.month() != monthShown()) // a day of the months around: the text colour, faded
                pen.setAlpha(0x61);
        }
        painter->setPen(pen);
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    }

    painter->setRenderHint(QPainter::Antialiasing);
    if (m_todayRing.isValid() && date == QDate::currentDate()) {
        const int side = qMin(rect.width(), rect.height()) - 6;
        QRectF ring(0, 0, side, side);
        ring.moveCenter(QRectF(rect).center());
        painter->setPen(QPen(m_todayRing, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(ring);
    }
    if (m_markers && inRange) {
        const QList<QColor> dots = m_markers(date);
        if (!dots.isEmpty()) {
            const int count = int(dots.size());
            const int width = count * kMarkerSize + (count - 1) * kMarkerSpacing;
            double x = rect.left() + (rect.width() - width) / 2.0;
            const double y = rect.bottom() + 1 - kMarkerBottomGap - kMarkerSize;
            painter->setPen(Qt::NoPen);
            for (const QColor& color : dots) {
                painter->setBrush(color);
                painter->drawEllipse(QRectF(x, y, kMarkerSize, kMarkerSize));
                x += kMarkerSize + kMarkerSpacing;
            }
        }
    }
    painter->restore();
}

}
