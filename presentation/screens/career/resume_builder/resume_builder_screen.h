#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>

#include "core/models/resume_record.h"
#include "presentation/screens/career/resume_builder/preview_step.h"

class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class ResumeBuilderProvider;
class StepChip;

// The resume wizard: six steps over the one resume record, a row of step chips that open the
// steps within reach, and on wide windows a live preview beside the form.
//
// Every keystroke of a step changes the record and so notifies; refresh() then updates the chips
// and the side preview in place and leaves the step form alone, so the field being typed into
// keeps its focus, text and cursor. The step form is built again only when the step changes or a
// load put a new record in place.
class ResumeBuilderScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ResumeBuilderScreen(QWidget* parent = nullptr);

    // A window wider than this shows the side preview.
    static constexpr int kSidePreviewMinWidth = 901;
    static const QStringList& steps();

    int currentStep() const { return m_currentStep; }
    int maxReachedStep() const { return m_maxReachedStep; }

    // Counts the step shown as reached and moves one on (not past the last).
    void nextStep();
    void previousStep();
    // Opens a step within reach (at most one past the highest reached); anything else does nothing.
    void navigateToStep(int index);
    // The reach a loaded record gives: the last of its parts that holds something. An empty
    // record changes nothing.
    void calculateInitialProgress(const ResumeRecord& record);
    // A new view of the current form step (0 to 4); an empty box for any other index.
    QWidget* buildCurrentStepView();

    // The step view shown now: the form step, or the full preview on the last step.
    QWidget* stepView() const { return m_stepView; }
    PreviewStep* sidePreview() const { return m_sidePreview; }
    bool showsSidePreview() const;
    // Whether the full-screen spinner of a load is shown.
    bool showsLoading() const;
    // Whether the load of this visit has ended and the reach is the record's.
    bool isLoaded() const { return m_loaded; }
    StepChip* chip(int index) const { return m_chips.value(index); }

    // Re-reads the resume provider.
    void refresh();

private:
    QCoro::Task<> start();
    ResumeBuilderProvider& provider() const;
    void showStep();
    void buildSidePreview();
    void updateChips();
    void updateSidePreview();

    int m_currentStep = 0;
    int m_maxReachedStep = -1;
    bool m_loaded = false;
    std::shared_ptr<ResumeRecord> m_shownRecord;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_content = nullptr;
    QList<StepChip*> m_chips;
    QStackedWidget* m_stepArea = nullptr;
    QWidget* m_formRow = nullptr;
    QScrollArea* m_formScroll = nullptr;
    QWidget* m_sidePanel = nullptr;
    QWidget* m_fullPage = nullptr;
    QPointer<QWidget> m_stepView;
    QPointer<PreviewStep> m_sidePreview;
};
