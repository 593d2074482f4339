#pragma once

#include "presentation/screens/career/resume_builder/dated_entry_step.h"

class FormSwitch;

// The wizard's Experience step: one card a job, with the experience type, company, designation,
// whether the student still works there, the dates and a summary.
class ExperienceStep final : public DatedEntryStep {
    Q_OBJECT
public:
    ExperienceStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr);

    static const EntryDateKeys& keys();
    // Whether the entry is a current job, by either of its two keys.
    static bool isCurrentlyWorking(const ResumeEntry& entry);
    // The "currently working" switch: on empties the end and shows "Present" there; off takes that
    // "Present" away again.
    static void setCurrentlyWorking(ResumeEntry& entry, bool working);

protected:
    void buildCard(EntryCard* card) override;

private:
    const EntryDateKeys& dateKeys() const override { return keys(); }
};
