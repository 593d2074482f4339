#pragma once

#include "presentation/screens/career/resume_builder/entry_step_placeholder.h"

// The Activities step of the wizard, until its form lands.
class ActivitiesStep final : public EntryStepPlaceholder {
    Q_OBJECT
public:
    ActivitiesStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr)
        : EntryStepPlaceholder(QStringLiteral("activitiesStep"), QStringLiteral("Activities"), std::move(data),
            std::move(onChanged), std::move(onNext), std::move(onBack), parent)
    { }
};
