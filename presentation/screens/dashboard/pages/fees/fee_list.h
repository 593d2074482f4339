#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

#include <QCoroTask>

#include "core/models/fee.h"

class FeeProvider;
class FeeTable;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// One tab of the fees page: a spinner while its vouchers load, then a card per academic year with
// its voucher table, or the line saying there are none. When the answer held vouchers that did not
// read, a line under the tables says so.
class FeeList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVoucherHeight = 600;
    static inline const QString leftOutText = QStringLiteral("Some vouchers could not be shown.");
    // The year of a voucher that does not say its own.
    static inline const QString defaultYear = QStringLiteral("2025-2026");

    explicit FeeList(const QString& challanStatus, QWidget* parent = nullptr);

    const QString& challanStatus() const { return m_status; }
    // What the tab shows now: the spinner, the scrolling cards or the empty text.
    QWidget* shownBody() const;
    QWidget* spinner() const { return m_spinner; }
    QLabel* emptyLabel() const { return m_empty; }
    // The cards' headings and tables, one of each per year, in the order shown.
    QList<QLabel*> headingLabels() const;
    QList<FeeTable*> tables() const;
    // The first year's table (empty while there are no vouchers).
    FeeTable* table() const { return m_cards.first().table; }
    // The line under the tables saying that vouchers were left out; hidden when none was.
    QLabel* leftOutLabel() const { return m_leftOut; }
    // The scrolling area, which a horizontal swipe over it must reach the tabs through.
    QScrollArea* scrollArea() const { return m_scroll; }

    // "No Paid fees found." and the like.
    static QString emptyText(const QString& challanStatus);
    // "Academic Year: " and the year.
    static QString academicYearText(const QString& year);
    // The vouchers by their year, the years in the order they first come; a voucher that does not
    // say its year belongs to defaultYear.
    static QList<std::pair<QString, QList<Fee>>> byYear(const QList<Fee>& fees);

    // The voucher at `voucherUrl` in a dialog 600 high, as wide as the window allows; closed by a
    // click beside it or the back key. Ends when it has closed.
    static QCoro::Task<> showWebViewPopup(const QWidget* context, QString voucherUrl);

private:
    // One year's card: its heading over its table.
    struct YearCard {
        QWidget* card = nullptr;
        QLabel* heading = nullptr;
        FeeTable* table = nullptr;
    };

    void refresh();
    void showFees(const QList<Fee>& fees);
    YearCard buildCard();

    FeeProvider& m_provider;
    QString m_status;
    QStackedWidget* m_body = nullptr;
    QWidget* m_spinner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    // The first always there; those past the years shown are hidden.
    QList<YearCard> m_cards;
    int m_years = 0;
    QLabel* m_leftOut = nullptr;
    QLabel* m_empty = nullptr;
};
