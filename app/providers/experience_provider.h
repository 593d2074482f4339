#pragma once

#include "app/providers/resume_entry_provider.h"

// Saves and deletes the work experience entries of the resume; the mechanism is ResumeEntryProvider's.
class ExperienceProvider final : public ResumeEntryProvider {
    Q_OBJECT
public:
    ExperienceProvider()
        : ResumeEntryProvider(ResumeEntryType::Experience)
    { }
    QCoro::Task<bool> saveExperienceList(ResumeEntryList entries) { return saveList(std::move(entries)); }
    QCoro::Task<bool> deleteExperienceItem(QString id) { return deleteEntry(std::move(id)); }
};
