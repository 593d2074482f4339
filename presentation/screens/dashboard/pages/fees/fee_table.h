#pragma once

#include <QList>
#include <QWidget>

#include "core/models/fee.h"

class QToolButton;

// The vouchers of one tab as a table: "CHALLAN NO", "DUE DATE", "INST.", "AMOUNT" and "VIEW" over a
// grey heading row, one row per voucher with an eye button that opens it. Drawn at its natural size
// when there is room and scaled down as a whole to the width it is given otherwise, so that every
// column stays in view in a narrow window.
class FeeTable final : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList columns { QStringLiteral("CHALLAN NO"), QStringLiteral("DUE DATE"),
        QStringLiteral("INST."), QStringLiteral("AMOUNT"), QStringLiteral("VIEW") };

    explicit FeeTable(QWidget* parent = nullptr);

    void setFees(const QList<Fee>& fees);
    const QList<Fee>& fees() const { return m_fees; }
    // The texts of row `row` as shown, the VIEW column left out.
    QStringList rowTexts(int row) const;
    QList<QToolButton*> viewButtons() const { return m_buttons; }
    // The natural size, before any scaling.
    QSize naturalSize() const;
    // How much the table is shrunk at its width (1: not at all).
    double scale() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The eye button of a voucher: its address, the empty text when it has none.
    void viewRequested(const QString& voucherUrl);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<int> columnWidths() const;
    void placeButtons();

    QList<Fee> m_fees;
    QList<QToolButton*> m_buttons;
};
