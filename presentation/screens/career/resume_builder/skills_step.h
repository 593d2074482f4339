#pragma once

#include <QStringList>

#include "presentation/screens/career/resume_builder/entry_step.h"

// The wizard's Skills step: one card a skill, with its category from a fixed list (or the
// student's own), its name and the level.
class SkillsStep final : public EntryStep {
    Q_OBJECT
public:
    SkillsStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
        ResumeStepAction onBack, QWidget* parent = nullptr);

    const QStringList& categories() const { return m_categories; }
    const QStringList& levels() const { return m_levels; }

protected:
    void buildCard(EntryCard* card) override;

private:
    const QStringList m_categories;
    const QStringList m_levels;
};
