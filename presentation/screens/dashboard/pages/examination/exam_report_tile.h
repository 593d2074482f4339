#pragma once

#include <QWidget>

#include "core/models/exam.h"

// One examination report in the list: "name | year", the release date under it, and the "view"
// chip that opens the report's page.
class ExamReportTile final : public QWidget {
    Q_OBJECT
public:
    explicit ExamReportTile(const Exam& exam, QWidget* parent = nullptr);

    static QString titleText(const Exam& exam);
    static QString subtitleText(const Exam& exam);
    // The report page's title: the exam's name, "View" when it has none.
    static QString pageTitle(const Exam& exam);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A report row still loading, made of shimmering bars.
class ExamReportTileShimmer final : public QWidget {
    Q_OBJECT
public:
    explicit ExamReportTileShimmer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
