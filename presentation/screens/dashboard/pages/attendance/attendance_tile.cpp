#include "presentation/screens/dashboard/pages/attendance/attendance_tile.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/attendance/chart_data.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kGap = 8;
constexpr int kPadding = 14;
constexpr double kRadius = 10;
constexpr int kHeadingRow = 0; // the first row of the list is the heading

}

AttendanceTile::AttendanceTile(const History& record)
    : m_record(record)
{ }

QString AttendanceTile::title() const
{
    return m_record.subjectName().value_or(QString());
}

QString AttendanceTile::subtitle() const
{
    const std::optional<QDateTime> added = CustomTextFieldHelper::tryParseDate(m_record.dateAdded());
    return CustomTextFieldHelper::formatDate(added ? added->date() : QDate::currentDate());
}

QString AttendanceTile::statusText() const
{
    return m_record.status().value_or(QString());
}

QColor AttendanceTile::statusColor() const
{
    const QString status = statusText();
    if (status == u"Present"_s)
        return ChartData::presentColor;
    if (status == u"Absent"_s)
        return ChartData::absentColor;
    if (status == u"Bunk"_s)
        return ChartData::bunkColor;
    if (status == u"Excused"_s)
        return ChartData::excusedColor;
    return otherColor;
}

int AttendanceTile::rowHeight()
{
    const QFontMetrics title(CustomTextWidget::bodyTextBold(Qt::black, 12).font());
    const QFontMetrics sub(CustomTextWidget::bodyTextMedium(Qt::black, 10).font());
    return title.height() + sub.height() + 2 * kPadding + 4 + kGap;
}

void AttendanceTile::paint(QPainter& p, const QRectF& rect) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = rect.adjusted(0, 0, 0, -kGap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(panel, kRadius, kRadius);

    const QFont titleFont = CustomTextWidget::bodyTextBold(Qt::black, 12).font();
    const QFont subFont = CustomTextWidget::bodyTextMedium(Qt::black, 10).font();
    const QFont statusFont = CustomTextWidget::bodyTextBold(Qt::black, 11).font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subMetrics(subFont);
    const QFontMetricsF statusMetrics(statusFont);
    const QRectF inner = panel.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const double statusWidth = statusMetrics.horizontalAdvance(statusText()) + 8;
    const double textWidth = qMax(0.0, inner.width() - statusWidth - 8);
    const QColor colour = statusColor();

    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(QRectF(inner.left(), inner.top(), textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(title(), Qt::ElideRight, textWidth));
    p.setFont(subFont);
    p.setPen(colour);
    p.drawText(QRectF(inner.left(), inner.top() + titleMetrics.height() + 4, textWidth, subMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, subtitle());
    p.setFont(statusFont);
    p.drawText(QRectF(inner.right() - statusWidth, inner.top(), statusWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, statusText());
    p.restore();
}

void AttendanceHistoryModel::setRecords(const QList<History>& records)
{
    if (records == m_records)
        return;
    beginResetModel();
    m_records = records;
    endResetModel();
}

int AttendanceHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The heading leads the records.
    return parent.isValid() || m_records.isEmpty() ? 0 : int(m_records.size()) + 1;
}

QVariant AttendanceHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.row() == kHeadingRow)
        return AttendanceHistoryList::headingText;
    const History& record = m_records.at(index.row() - 1);
    return record.subjectName().value_or(QString());
}

void AttendanceTileDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const AttendanceHistoryModel*>(index.model());
    if (!model)
        return;
    if (index.row() == kHeadingRow) {
        painter->save();
        painter->setFont(CustomTextWidget::headingTextMedium(Qt::black, 14).font());
        painter->setPen(Qt::black);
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

AttendanceHistoryList::AttendanceHistoryList(QWidget* parent)
    : QListView(parent)
    , m_model(new AttendanceHistoryModel(this))
{
    setObjectName(u"attendanceHistory"_s);
    setModel(m_model);
    setItemDelegate(new AttendanceTileDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    QList<AttendanceTile> tiles;
    for (const History& record : m_model->records())
        tiles.append(AttendanceTile(record));
    return tiles;
}
