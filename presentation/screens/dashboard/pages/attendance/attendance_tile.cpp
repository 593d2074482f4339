/*
 * Turns one History record into display texts and paints them as a row of the history list. The
 * text methods supply a fallback where the record has no value, paint() places the texts inside
 * the given rectangle, and rowHeight() adds up the same font heights and spacings that paint()
 * uses. A change to a font or a spacing in one of these two has to be made in the other, or the
 * text no longer fits its panel.
 */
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

constexpr int kGap = AttendanceTile::kGap;
constexpr int kPadding = 14;
constexpr double kRadius = 10;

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
    // The painter belongs to the caller, so the pen, brush, font and render hint changed here are
    // put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gap stays unpainted at the bottom of the row, which keeps neighbouring panels apart.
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
    // The status gets its width first, with 8 to spare, and the title and date share what is left
    // less another 8. In an inner width of 300, a status 42 wide reserves 50 and leaves 242. A
    // very narrow row leaves 0 rather than a negative width.
    const double statusWidth = statusMetrics.horizontalAdvance(statusText()) + 8;
    const double textWidth = qMax(0.0, inner.width() - statusWidth - 8);
    const QColor colour = statusColor();

    p.setFont(titleFont);
    p.setPen(Qt::black);
    // A long title ends in an ellipsis, so it does not run into the status.
    p.drawText(QRectF(inner.left(), inner.top(), textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(title(), Qt::ElideRight, textWidth));
    p.setFont(subFont);
    p.setPen(colour);
    p.drawText(QRectF(inner.left(), inner.top() + titleMetrics.height() + 4, textWidth, subMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, subtitle());
    p.setFont(statusFont);
    // The pen still holds the status colour set for the date.
    p.drawText(QRectF(inner.right() - statusWidth, inner.top(), statusWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, statusText());
    p.restore();
}
