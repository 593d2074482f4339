#pragma once

#include "presentation/screens/career/resume_builder/dated_entry_step.h"

// The wizard's Education step: one card a school or board, with the field of study, the current
// status and the dates.
class EducationStep final : public DatedEntryStep {
    Q_OBJECT
public:
    EducationStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr);

    static const EntryDateKeys& keys();
    static bool isOther(const QString& text) { return OtherDropdown::isOther(text); }

protected:
    void buildCard(EntryCard* card) override;

private:
    const EntryDateKeys& dateKeys() const override { return keys(); }
};
