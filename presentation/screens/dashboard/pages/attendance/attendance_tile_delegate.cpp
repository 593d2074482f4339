/*
 * Paints and measures the rows of the history model, taking whole History records from it rather
 * than the text that data() returns. Row 0 is the heading, and row n is painted by a short-lived
 * AttendanceTile made from record n - 1. sizeHint() divides the rows in the same way, so heights
 * and painting agree.
 */
#include "presentation/screens/dashboard/pages/attendance/attendance_tile_delegate.h"

#include <QPainter>

#include "presentation/screens/dashboard/pages/attendance/attendance_history_list.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_history_model.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_tile.h"
#include "presentation/widgets/custom_text_widget.h"

namespace {

constexpr int kHeadingRow = AttendanceHistoryModel::kHeadingRow;
constexpr int kGap = AttendanceTile::kGap;

}

void AttendanceTileDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Another kind of model has no records() to read, so its rows stay unpainted.
    const auto* model = qobject_cast<const AttendanceHistoryModel*>(index.model());
    if (!model)
        return;
    if (index.row() == kHeadingRow) {
        painter->save();
        painter->setFont(CustomTextWidget::headingTextMedium(Qt::black, 14).font());
        painter->setPen(Qt::black);
        // The top 20 stay clear, matching the 20 that sizeHint() adds for the heading.
        painter->drawText(QRectF(option.rect).adjusted(0, 20, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            AttendanceHistoryList::headingText);
        painter->restore();
        return;
    }
    AttendanceTile(model->records().at(index.row() - 1)).paint(*painter, QRectF(option.rect));
}

QSize AttendanceTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() == kHeadingRow) {
        const QFontMetrics heading(CustomTextWidget::headingTextMedium(Qt::black, 14).font());
        return { option.rect.width(), 20 + heading.height() + kGap };
    }
    return { option.rect.width(), AttendanceTile::rowHeight() };
}
