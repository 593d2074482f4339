#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include "core/models/career_jobs.h"

class JobApplicationProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A job whose status, trimmed and in any letter case, is "closed".
bool isJobClosed(const CareerJobItem& job);
// Whether the student applied for the job, the same everywhere it shows: the backend says so
// (`applied` 1 or the status "applied") or it was applied for in this run.
bool isJobApplied(const CareerJobItem& job, const JobApplicationProvider& applications);
// The Apply button's colours: dark green for an applied job (light green disabled), else teal
// (grey disabled).
void styleApplyButton(QPushButton* button, bool applied);

// The job detail dialog over the navigator nearest to `context`; its Apply closes it and opens
// the resume picker.
void showJobDetailDialog(const QWidget* context, const CareerJobItem& job);
// The resume picker for applying to the job; it reloads the resume record as it opens.
void showResumeSelectionDialog(const QWidget* context, const CareerJobItem& job);
// Starts reloading the student's resume record, without waiting for it.
void initializeResumeData(const QWidget* context);

// The resume picker: the student's uploaded resumes, one chosen, and the application's sending.
class ResumePicker final : public QWidget {
    Q_OBJECT
public:
    explicit ResumePicker(const CareerJobItem& job, QWidget* parent = nullptr);

    int chosenIndex() const { return m_chosen; }
    void choose(int index);
    QCoro::Task<> submit();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void dismissPicker();

    CareerJobItem m_job;
    int m_chosen = 0;
    QVBoxLayout* m_column = nullptr;
};
