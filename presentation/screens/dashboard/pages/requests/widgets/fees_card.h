#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <QCoroTask>

class SubmittedShowData;
class QAbstractItemView;

// One row of the requests table, drawn for each request: four equal cells with thin borders — the
// form's name, the date, the status in its colour and a "View" button that opens the request's
// details. Drawn rather than built of widgets, so that a long list costs no more than its
// visible rows.
class FeesCard final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static inline const QString viewText = QStringLiteral("View");
    static constexpr int kRowHeight = 52;
    static const QColor borderColor;

    explicit FeesCard(QAbstractItemView* view);

    // "d MMM, yyyy" of the request's date; empty when it does not read.
    static QString dateText(const SubmittedShowData& request);
    // "Approved" green, "Rejected" red, "Pending" blue, any other text black.
    static QColor statusColor(const QString& status);
    // Where the "View" button of a row in `row` sits.
    static QRect viewButtonRect(const QRect& row);

    // The request's details in a dialog over `context`, until "Close".
    static QCoro::Task<> showDetailsPopup(const QWidget* context, SubmittedShowData request);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    QAbstractItemView* m_view;
};
