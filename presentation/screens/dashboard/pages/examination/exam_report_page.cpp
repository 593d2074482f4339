/*
 * Connects the exam report provider to the shared report list page. Everything specific to exams
 * is passed to the base constructor as callbacks: the loading state, the rows, the two ways to
 * load and the loading tile.
 */
#include "presentation/screens/dashboard/pages/examination/exam_report_page.h"

#include "app/providers/app_provider.h"
#include "app/providers/exam_report_provider.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/dashboard/pages/examination/exam_report_tile.h"

using namespace Qt::StringLiterals;

namespace {

// Looked up on each call, so the callbacks capture nothing, least of all a page whose base is
// still being constructed.
ExamReportProvider& provider()
{
    return AppProvider::registry().of<ExamReportProvider>();
}

}

ExamReportPage::ExamReportPage(QWidget* parent)
    : WebReportListPage(u"Examination"_s, emptyText,
        {
            .provider = &provider(),
            .isLoading = [] { return provider().isLoading(); },
            .rows =
                [] {
                    // Each call makes new tiles without a parent, so the caller has to take them
                    // over.
                    QList<QWidget*> rows;
                    for (const Exam& exam : provider().examList())
                        rows << new ExamReportTile(exam);
                    return rows;
                },
            .refresh = [] { return provider().getExamReportData(); },
            .ensureLoaded = [] { return provider().ensureLoaded(); },
            .shimmerTile = [] { return new ExamReportTileShimmer; },
        },
        parent)
{
    setObjectName(u"examReportPage"_s);
}
