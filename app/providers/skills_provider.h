#pragma once

#include "app/providers/resume_entry_provider.h"

// Saves and deletes the skills of the resume; the mechanism is ResumeEntryProvider's.
class SkillsProvider final : public ResumeEntryProvider {
    Q_OBJECT
public:
    SkillsProvider()
        : ResumeEntryProvider(ResumeEntryType::Skills)
    { }
    QCoro::Task<bool> saveSkillsList(ResumeEntryList entries) { return saveList(std::move(entries)); }
    QCoro::Task<bool> deleteSkillItem(QString id) { return deleteEntry(std::move(id)); }
};
