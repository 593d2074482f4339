#pragma once

#include <QColor>
#include <QDate>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QCalendarWidget;
class QPushButton;

namespace platform {

struct DatePickerOptions {
    // The day shown selected when the dialog opens (moved into the range); none: the first date.
    std::optional<QDate> initialDate;
    // The days that can be chosen, both included; an invalid date leaves that side open.
    QDate firstDate;
    QDate lastDate;
    QString confirmText = QStringLiteral("OK");
    QString cancelText = QStringLiteral("Cancel");
    // The selected day, the month bar and the confirm button.
    QColor accentColor = QColor(0x19, 0x76, 0xD2);
    // The dialog's size stays within these (an invalid size leaves it to the dialog's content);
    // a window too small for the least size still gets a dialog that fits.
    QSize minimumSize;
    QSize maximumSize;
    // Every text of the dialog is this many times its usual size.
    double textScale = 1.0;
    QString name = QStringLiteral("datePickerDialog");
};

// A single-date calendar in a modal dialog route with confirm and cancel buttons. Days outside
// the range are shown greyed and cannot be selected, by mouse or keyboard. Enter or a double
// click on a day confirms it.
class DatePickerDialog final : public QWidget {
    Q_OBJECT
public:
    // Pushes the dialog over the navigator nearest to `context`; ends with the confirmed day, or
    // none when it was cancelled or dismissed.
    static QCoro::Task<std::optional<QDate>> show(const QWidget* context, DatePickerOptions options);

    explicit DatePickerDialog(const DatePickerOptions& options, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    double textScale() const { return m_textScale; }

    QSize sizeHint() const override;

    static constexpr int kRadius = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void close(const std::optional<QDate>& date);

    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    double m_textScale = 1.0;
    QSize m_leastSize;
    QSize m_mostSize;
};

}
