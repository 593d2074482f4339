#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "platform/widgets/painted_button.h"
#include "platform/ui/material_colors.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
class TimetableEntryCard;
class TimetableMainProvider;

namespace platform {
class FittedLabel;
class TileGrid;
}

// A weekday of the strip: its short name, white and bold, on a rounded chip.
class WeekDayChip final : public platform::PaintedButton {
    Q_OBJECT
public:
    WeekDayChip(const QString& label, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// Today's date over the strip of the seven weekdays. No chip is chosen until the student picks
// one; the chosen chip is green, today's blue, the others in the primary colour.
class DateTimelineHeader final : public QWidget {
    Q_OBJECT
public:
    static inline constexpr QColor selectedColor = platform::rgbaColor(0xFF4CAF50);
    static inline constexpr QColor todayColor = platform::rgbaColor(0xFF2196F3);

    explicit DateTimelineHeader(TimetableMainProvider& provider, QWidget* parent = nullptr);

    int selectedIndex() const { return m_selected; }
    const QList<WeekDayChip*>& chips() const { return m_chips; }
    QString dateText() const;
    void selectDay(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintChips();
    void placeChips();

    TimetableMainProvider& m_provider;
    QLabel* m_date = nullptr;
    QWidget* m_strip = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<WeekDayChip*> m_chips;
    int m_selected = -1;
};

// The classes of the chosen day as a grid of two columns, or "No class found".
class TimetableListView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString noClassText = QStringLiteral("No class found");

    explicit TimetableListView(TimetableMainProvider& provider, QWidget* parent = nullptr);

    QList<TimetableEntryCard*> cards() const;
    bool showsEmptyText() const;

private:
    void refresh();

    TimetableMainProvider& m_provider;
    QStackedWidget* m_stack = nullptr;
    platform::TileGrid* m_grid = nullptr;
    platform::FittedLabel* m_empty = nullptr;
};

// Five shimmering rows while the week loads.
class ShimmerListView final : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerListView(QWidget* parent = nullptr);
};

// "Timetable": the dashboard's tab 1 and the route "/timetable". Asks for today's classes once it
// is on screen; a chip asks for its day's.
class TimetablePage final : public QWidget {
    Q_OBJECT
public:
    explicit TimetablePage(QWidget* parent = nullptr);

    DateTimelineHeader* header() const { return m_header; }
    TimetableListView* listView() const { return m_list; }
    ShimmerListView* shimmerList() const { return m_shimmer; }
    // The list or the shimmer, whichever shows.
    QWidget* shownBody() const;

private:
    void refresh();

    TimetableMainProvider& m_provider;
    DateTimelineHeader* m_header = nullptr;
    QStackedWidget* m_body = nullptr;
    ShimmerListView* m_shimmer = nullptr;
    TimetableListView* m_list = nullptr;
};
