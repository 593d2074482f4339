#pragma once

#include "presentation/screens/career/resume_builder/entry_step_placeholder.h"

// The Skills step of the wizard, until its form lands.
class SkillsStep final : public EntryStepPlaceholder {
    Q_OBJECT
public:
    SkillsStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr)
        : EntryStepPlaceholder(QStringLiteral("skillsStep"), QStringLiteral("Skills"), std::move(data),
            std::move(onChanged), std::move(onNext), std::move(onBack), parent)
    { }
};
