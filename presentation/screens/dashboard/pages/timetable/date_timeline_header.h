#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "platform/ui/material_colors.h"

class QLabel;
class QScrollArea;
class TimetableMainProvider;
class WeekDayChip;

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
