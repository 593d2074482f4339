#pragma once

#include "app/providers/resume_entry_provider.h"

// Saves and deletes the extra-curricular activities of the resume; the mechanism is ResumeEntryProvider's.
class ActivitiesProvider final : public ResumeEntryProvider {
    Q_OBJECT
public:
    ActivitiesProvider()
        : ResumeEntryProvider(ResumeEntryType::Activities)
    { }
    QCoro::Task<bool> saveActivitiesList(ResumeEntryList entries) { return saveList(std::move(entries)); }
    QCoro::Task<bool> deleteActivityItem(QString id) { return deleteEntry(std::move(id)); }
};
