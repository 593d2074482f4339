#pragma once

#include <QWidget>

#include "core/models/evaluation.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_tile.h"

// One evaluation form in the list: its name and the "View" chip that opens the form's page.
class EvaluationTile final : public QWidget {
    Q_OBJECT
public:
    explicit EvaluationTile(const Evaluation& evaluation, QWidget* parent = nullptr);

    // The form page's title: the form's name, "Evaluation" when it has none.
    static QString pageTitle(const Evaluation& evaluation);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A form row still loading: the same bars as a loading report row.
using EvaluationTileShimmer = ExamReportTileShimmer;
