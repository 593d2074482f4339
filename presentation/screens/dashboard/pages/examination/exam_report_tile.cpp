/*
 * Builds one exam row, with title and release date on the left and a chip that opens the report on
 * the right, and its loading counterpart. Both classes paint their background with
 * paintReportRow(), so a row looks the same before and after loading.
 */
#include "presentation/screens/dashboard/pages/examination/exam_report_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/text_style.h"
#include "presentation/screens/dashboard/pages/examination/web_report_list_page.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/tile_shimmer_lines.h"

using namespace Qt::StringLiterals;

ExamReportTile::ExamReportTile(const Exam& exam, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"examReportTile"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(titleText(exam), this);
    title->setObjectName(u"examReportTitle"_s);
    title->setWordWrap(true);
    platform::applyScaledStyle(title, [] { return CustomTextWidget::headingTextNormal(Qt::black, 14); });
    texts->addWidget(title);
    auto* subtitle = new QLabel(subtitleText(exam), this);
    subtitle->setObjectName(u"examReportSubtitle"_s);
    platform::applyScaledStyle(subtitle, [] { return CustomTextWidget::bodyTextNormal(QColor(0x9E, 0x9E, 0x9E), 11); });
    texts->addWidget(subtitle);
    // The texts take all the spare width, which keeps the chip at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(reportViewChip(u"view"_s, exam.urlToViewReport().value_or(QString()), pageTitle(exam), this), 0,
        Qt::AlignVCenter);
}

// "Midterm" and "2024" give "Midterm | 2024". The separator stays when a part is absent, so an
// exam with neither shows just the bar.
QString ExamReportTile::titleText(const Exam& exam)
{
    return exam.examName().value_or(QString()) + u" | "_s + exam.yearr().value_or(QString());
}

QString ExamReportTile::subtitleText(const Exam& exam)
{
    return u"Released Date: "_s + exam.releaseDate().value_or(QString());
}

// "View" replaces only an absent name; an empty one is returned as it is.
QString ExamReportTile::pageTitle(const Exam& exam)
{
    return exam.examName().value_or(u"View"_s);
}

void ExamReportTile::paintEvent(QPaintEvent*)
{
    paintReportRow(this);
}

// Evaluation rows use this class too, under the name EvaluationTileShimmer, so a change here also
// shows there.
ExamReportTileShimmer::ExamReportTileShimmer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"examReportTileShimmer"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(new TileShimmerLines(this));
}

void ExamReportTileShimmer::paintEvent(QPaintEvent*)
{
    paintReportRow(this);
}
