#pragma once

#include "presentation/screens/career/resume_builder/entry_step.h"

// The wizard's Activities step: one card an activity, with its title, the organisation or club and
// a description. Its button leads on to the preview.
class ActivitiesStep final : public EntryStep {
    Q_OBJECT
public:
    ActivitiesStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr);

protected:
    void buildCard(EntryCard* card) override;
};
