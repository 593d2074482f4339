/*
 * Sets up the general report list page for teacher evaluation forms. The base class receives
 * callbacks that read the registry's TeacherEvaluationFormProvider, build one tile per form and
 * start loads. afterRefresh() then chooses the empty text and reports a failed refresh by
 * comparing failure counts.
 */
#include "presentation/screens/dashboard/pages/evaluation/evaluation_form_page.h"

#include "app/providers/app_provider.h"
#include "app/providers/teacher_evaluation_form_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "presentation/screens/dashboard/pages/evaluation/evaluation_tile.h"

using namespace Qt::StringLiterals;

namespace {

TeacherEvaluationFormProvider& provider()
{
    return AppProvider::registry().of<TeacherEvaluationFormProvider>();
}

}

EvaluationFormPage::EvaluationFormPage(QWidget* parent)
    : WebReportListPage(u"Evaluation Forms"_s, emptyText,
        {
            .provider = &provider(),
            .isLoading = [] { return provider().isLoading(); },
            .rows =
                [] {
                    QList<QWidget*> rows;
                    for (const Evaluation& evaluation : provider().evaluationList())
                        rows << new EvaluationTile(evaluation);
                    return rows;
                },
            .refresh = [] { return provider().getTeacherEvaluationData(); },
            .ensureLoaded = [] { return provider().ensureLoaded(); },
            .shimmerTile = [] { return new EvaluationTileShimmer; },
        },
        parent)
    , m_failuresSeen(provider().failedLoads())
{
    setObjectName(u"evaluationFormPage"_s);
    // A virtual call from the base constructor would not reach this override, so it runs once
    // here. m_failuresSeen already holds the present count, so an earlier failure sets the empty
    // text without a message.
    afterRefresh();
}

void EvaluationFormPage::afterRefresh()
{
    const TeacherEvaluationFormProvider& p = provider();
    const bool failed = p.lastLoadFailed();
    setEmptyText(failed ? notLoadedText : emptyText);
    // Told once per failed fetch, and only when forms are shown that it could not bring up to date.
    if (failed && p.failedLoads() != m_failuresSeen && !p.evaluationList().isEmpty())
        platform::SnackBar::show(this, { notRefreshedText });
    // Updated even when no message was shown, so a failure met with an empty list is not reported
    // later, once forms have arrived.
    m_failuresSeen = p.failedLoads();
}
