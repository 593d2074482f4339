/*
 * Lays out one evaluation form as a wrapping title beside a "View" chip, and hands the row's
 * painting to paintReportRow(). The chip receives the report URL and the page title on creation,
 * so the tile keeps no copy of the evaluation.
 */
#include "presentation/screens/dashboard/pages/evaluation/evaluation_tile.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/ui/text_style.h"
#include "presentation/screens/dashboard/pages/examination/web_report_list_page.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

EvaluationTile::EvaluationTile(const Evaluation& evaluation, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"evaluationTile"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    auto* title = new QLabel(evaluation.formName().value_or(QString()), this);
    title->setObjectName(u"evaluationTitle"_s);
    title->setWordWrap(true);
    platform::applyScaledStyle(title, [] { return CustomTextWidget::headingTextNormal(Qt::black, 10); });
    row->addWidget(title, 1);
    QWidget* chip
        = reportViewChip(u"View"_s, evaluation.urlToViewReport().value_or(QString()), pageTitle(evaluation), this);
    chip->setMinimumSize(80, 40);
    row->addWidget(chip, 0, Qt::AlignVCenter);
}

QString EvaluationTile::pageTitle(const Evaluation& evaluation)
{
    // A missing name becomes "Evaluation" here, while the label in the row stays blank. A name
    // that is present but empty is returned as it is.
    return evaluation.formName().value_or(u"Evaluation"_s);
}

void EvaluationTile::paintEvent(QPaintEvent*)
{
    paintReportRow(this);
}
