#pragma once

#include <QWidget>

class DatePickerBox;
class QGridLayout;
class QLabel;

// The first rows of the leave form: "Date Range" over the start box and "End Date" over the end
// box side by side, then "Total Selected Days: N" and, while there is one, the date hint in red.
class LeaveDateRange final : public QWidget {
    Q_OBJECT
public:
    LeaveDateRange(DatePickerBox* startBox, DatePickerBox* endBox, QWidget* parent = nullptr);

    DatePickerBox* startBox() const { return m_start; }
    DatePickerBox* endBox() const { return m_end; }
    QLabel* totalDaysLabel() const { return m_total; }
    QLabel* hintLabel() const { return m_hint; }

    void setTotalDays(int days);
    // Empty hides the hint.
    void setDateHint(const QString& hint);

private:
    void applyMetrics();

    DatePickerBox* m_start;
    DatePickerBox* m_end;
    QGridLayout* m_columns = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_hint = nullptr;
};
