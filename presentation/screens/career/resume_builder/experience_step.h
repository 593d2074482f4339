#pragma once

#include "presentation/screens/career/resume_builder/entry_step_placeholder.h"

// The Experience step of the wizard, until its form lands.
class ExperienceStep final : public EntryStepPlaceholder {
    Q_OBJECT
public:
    ExperienceStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr)
        : EntryStepPlaceholder(QStringLiteral("experienceStep"), QStringLiteral("Experience"), std::move(data),
            std::move(onChanged), std::move(onNext), std::move(onBack), parent)
    { }
};
