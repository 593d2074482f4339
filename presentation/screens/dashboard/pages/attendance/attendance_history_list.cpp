/*
 * Shows attendance records in a list view that draws its rows through a delegate, with no widget
 * for each record. The records live in the model: setRecords replaces them there and tiles reads
 * them back.
 */
#include "presentation/screens/dashboard/pages/attendance/attendance_history_list.h"

#include "presentation/screens/dashboard/pages/attendance/attendance_history_model.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_tile.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_tile_delegate.h"

using namespace Qt::StringLiterals;

AttendanceHistoryList::AttendanceHistoryList(QWidget* parent)
    : QListView(parent)
    , m_model(new AttendanceHistoryModel(this))
{
    setObjectName(u"attendanceHistory"_s);
    setModel(m_model);
    setItemDelegate(new AttendanceTileDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // The rows are only for reading, so they take neither selection nor keyboard focus.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints its own background, so it is switched off there too to let the page show
    // through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(u"QListView { background: transparent; }"_s);
}

void AttendanceHistoryList::setRecords(const QList<History>& records)
{
    m_model->setRecords(records);
}

QList<AttendanceTile> AttendanceHistoryList::tiles() const
{
    // The tiles are built afresh at each call, in the model's order, so a list taken earlier does
    // not follow later records.
    QList<AttendanceTile> tiles;
    for (const History& record : m_model->records())
        tiles.append(AttendanceTile(record));
    return tiles;
}
