#pragma once

#include "presentation/screens/dashboard/pages/examination/web_report_list_page.h"

// "Evaluation Forms" ("/teacherEvaluationRoute"): the teacher evaluation forms open to the student,
// each opening its form page. A refresh that fails keeps the forms shown and says so.
class EvaluationFormPage final : public WebReportListPage {
    Q_OBJECT
public:
    static inline const QString emptyText = QStringLiteral("No evaluation form found");
    static inline const QString notLoadedText = QStringLiteral("The evaluation forms could not be loaded.");
    static inline const QString notRefreshedText
        = QStringLiteral("The evaluation forms could not be refreshed. The list shown may be out of date.");

    explicit EvaluationFormPage(QWidget* parent = nullptr);

protected:
    void afterRefresh() override;

private:
    int m_failuresSeen = 0;
};
