#pragma once

#include "presentation/screens/career/resume_builder/entry_step_placeholder.h"

// The Education step of the wizard, until its form lands.
class EducationStep final : public EntryStepPlaceholder {
    Q_OBJECT
public:
    EducationStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr)
        : EntryStepPlaceholder(QStringLiteral("educationStep"), QStringLiteral("Education"), std::move(data),
            std::move(onChanged), std::move(onNext), std::move(onBack), parent)
    { }
};
