#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// A date box of the leave form: a grey-outlined box showing its placeholder, or the chosen day as
// "2025-03-07". Pressed like a button (click, Space, Enter), it opens the calendar dialog from today to 120 days
// ahead, with the box's day selected; a confirmed day goes to the callback at local midnight.
class DatePickerBox final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDaysAhead = 120;

    DatePickerBox(const QString& placeholder, const std::optional<QDateTime>& current,
        std::function<void(const QDateTime&)> onPicked, QWidget* parent = nullptr);

    void setDate(const std::optional<QDateTime>& date);
    const std::optional<QDateTime>& date() const { return m_date; }
    // What the box shows.
    QString shownText() const;

    // Opens the calendar; ends when it has closed.
    QCoro::Task<> openCalendar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
    std::optional<QDateTime> m_date;
    std::function<void(const QDateTime&)> m_onPicked;
    bool m_open = false;
};
