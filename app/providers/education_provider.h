#pragma once

#include "app/providers/resume_entry_provider.h"

// Saves and deletes the education entries of the resume; the mechanism is ResumeEntryProvider's.
class EducationProvider final : public ResumeEntryProvider {
    Q_OBJECT
public:
    EducationProvider()
        : ResumeEntryProvider(ResumeEntryType::Education)
    { }
    QCoro::Task<bool> saveEducationList(ResumeEntryList entries) { return saveList(std::move(entries)); }
    QCoro::Task<bool> deleteEducationItem(QString id) { return deleteEntry(std::move(id)); }
};
