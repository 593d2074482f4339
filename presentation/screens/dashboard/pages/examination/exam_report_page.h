#pragma once

#include "presentation/screens/dashboard/pages/examination/web_report_list_page.h"

class ExamReportProvider;

// "Examination" ("/examReport"): the student's examination reports, each opening its report page.
class ExamReportPage final : public WebReportListPage {
    Q_OBJECT
public:
    static inline const QString emptyText = QStringLiteral("No exam data found");

    explicit ExamReportPage(QWidget* parent = nullptr);
};
