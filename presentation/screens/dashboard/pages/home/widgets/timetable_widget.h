#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/models/dashboard_model.h"
#include "core/models/time_table.h"
#include "platform/widgets/painted_button.h"
#include "platform/ui/material_colors.h"

class DashboardProvider;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// One class of the home timetable card: a thin bar, the subject and section (two lines at most),
// the times, and the room in a chip; bar and chip are green while the class is under way.
class TimetableRow final : public QWidget {
    Q_OBJECT
public:
    TimetableRow(const TimeTable& entry, bool ongoing, QWidget* parent = nullptr);

    const TimeTable& entry() const { return m_entry; }
    void setOngoing(bool ongoing);
    bool isOngoing() const { return m_ongoing; }
    QString titleText() const;
    QString timeText() const;
    QString roomText() const;
    // The colour of the bar and the chip.
    QColor markColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimeTable m_entry;
    bool m_ongoing = false;
};

// A tab of the card's purple strip.
class TimetableTabButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    TimetableTabButton(const QString& label, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};

// The content of the home "Timetable" card: the tabs "Today" (the dashboard record's classes, in
// the order received) and "Weekly", which switches the dashboard to its Timetable tab and comes
// back to "Today" at once.
class TimetableWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Today = 0;
    static constexpr int Weekly = 1;
    static inline const QString noClassText = QStringLiteral("No class today");
    static inline constexpr QColor stripColor = platform::rgbaColor(0xFF9E62B9);

    explicit TimetableWidget(QWidget* parent = nullptr);

    // The card's height for `record` in a window of `windowHeight` pixels: a share of it that grows
    // with the number of classes; 100 design units for a day without classes.
    static int heightFor(const std::optional<DashboardModel>& record, double windowHeight);

    int currentTab() const { return m_index; }
    bool isSwitchPending() const { return m_switchPending; }
    TimetableTabButton* tab(int index) const { return index == Today ? m_todayTab : m_weeklyTab; }
    QList<TimetableRow*> rows() const;
    QLabel* emptyLabel() const { return m_empty; }

    // The tab change a tap makes; `changing` is false for changes made without the animated move
    // (the card's own return to "Today"), which are not acted on.
    void handleTabSelection(int index, bool changing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void refresh();
    void rebuildRows();
    void setTab(int index, bool byTap);
    void applySizes();

    DashboardProvider& m_dashboard;
    int m_index = Today;
    bool m_switchPending = false;
    QWidget* m_strip = nullptr;
    TimetableTabButton* m_todayTab = nullptr;
    TimetableTabButton* m_weeklyTab = nullptr;
    QStackedLayout* m_pages = nullptr;
    QStackedLayout* m_today = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_empty = nullptr;
    QList<TimetableRow*> m_rows;
    std::optional<QList<TimeTable>> m_shownEntries;
};
