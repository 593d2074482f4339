#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include "core/models/fee.h"

class FeeProvider;
class FeeTable;
class QLabel;
class QScrollArea;
class QStackedWidget;

// One tab of the fees page: a spinner while its vouchers load, then the card with the academic year
// and the voucher table, or the line saying there are none.
class FeeList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVoucherHeight = 600;

    explicit FeeList(const QString& challanStatus, QWidget* parent = nullptr);

    const QString& challanStatus() const { return m_status; }
    // What the tab shows now: the spinner, the scrolling card or the empty text.
    QWidget* shownBody() const;
    QWidget* spinner() const { return m_spinner; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* headingLabel() const { return m_heading; }
    FeeTable* table() const { return m_table; }
    // The scrolling area, which a horizontal swipe over it must reach the tabs through.
    QScrollArea* scrollArea() const { return m_scroll; }

    // "No Paid fees found." and the like.
    static QString emptyText(const QString& challanStatus);
    // "Academic Year: " and the vouchers' years, each once in the order they come; "2025-2026"
    // when none says its year.
    static QString academicYearText(const QList<Fee>& fees);

    // The voucher at `voucherUrl` in a dialog 600 high, as wide as the window allows; closed by a
    // click beside it or the back key. Ends when it has closed.
    static QCoro::Task<> showWebViewPopup(const QWidget* context, QString voucherUrl);

private:
    void refresh();

    FeeProvider& m_provider;
    QString m_status;
    QStackedWidget* m_body = nullptr;
    QWidget* m_spinner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_heading = nullptr;
    FeeTable* m_table = nullptr;
    QLabel* m_empty = nullptr;
};
