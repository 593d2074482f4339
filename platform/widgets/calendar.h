#pragma once

#include <QCalendarWidget>
#include <QColor>
#include <QList>

#include <functional>

namespace platform {

// A month calendar over Qt's: days out of the allowed range are plainly greyed (Qt shades them but
// draws their numbers like any other), and a day can carry markers, one small dot per item under
// its number. Optionally today is ringed and the selection is hidden (a calendar where "no day
// chosen" is a state of its own). The mouse wheel pages by months.
// The highlighted day is always selectedDate(), and the first day of the week stays the one set
// (at first the locale's) when the calendar's locale changes, as it does when the calendar is put
// into a window whose locale differs.
class Calendar final : public QCalendarWidget {
    Q_OBJECT
public:
    // The markers of a day, one colour per dot, left to right; empty: no markers.
    using DayMarkers = std::function<QList<QColor>(QDate)>;

    static constexpr int kMarkerSize = 6;
    static constexpr int kMarkerBottomGap = 2;
    static constexpr int kMarkerSpacing = 2;

    // The grid's colours. Weekends and the weekday names take the text colour unless a weekday
    // text format says otherwise.
    struct Colours {
        QColor background = Qt::white;
        QColor text = QColor(0x21, 0x21, 0x21);
        QColor selection;
        QColor selectionText = Qt::white;
    };

    explicit Calendar(QWidget* parent = nullptr);

    // Colours the grid by the calendar's one style sheet, which holds `barRules` (for the navigation
    // bar, "QWidget#qt_calendar_navigationbar ...") too: a palette set beside a sheet loses to it
    // where the sheet says nothing, and the theme's colours would show through.
    void setColours(const Colours& colours, const QString& barRules = {});

    void setDayMarkers(DayMarkers markers);
    // Draws the markers again (the items behind them changed).
    void refreshMarkers() { updateCells(); }
    // A ring around today's number, in `color`; an invalid colour: none (the default).
    void setTodayRing(const QColor& color);
    void setSelectionShown(bool shown);
    bool isSelectionShown() const { return m_selectionShown; }

    // Where `date`'s cell is drawn, in the calendar's coordinates; empty when it is not shown.
    QRect cellRect(QDate date) const;

protected:
    bool event(QEvent* event) override;
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    DayMarkers m_markers;
    QColor m_todayRing;
    bool m_selectionShown = true;
};

}
