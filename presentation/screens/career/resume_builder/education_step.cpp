/*
 * Configures the dated entry step for education: the spec, the provider calls for saving and
 * deleting, the names of the date keys and the controls of one card. The base classes create the
 * cards, write edits to the record and run the save. The spec's keys and those passed in
 * `buildCard` have to agree, since both address the same entry fields.
 */
#include "presentation/screens/career/resume_builder/education_step.h"

#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/education_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

namespace {

EducationProvider& provider()
{
    return AppProvider::registry().of<EducationProvider>();
}

EntryStepSpec educationSpec()
{
    EntryStepSpec spec;
    spec.objectName = u"educationStep"_s;
    spec.readKeys = { u"education"_s };
    spec.writeKey = u"education"_s;
    spec.cardTitle = u"Education #"_s;
    spec.addLabel = u"Add Education"_s;
    spec.nextLabel = u"Save & Next"_s;
    // The bin appears from two cards on, so the last one cannot be removed.
    spec.binAlways = false;
    spec.saveFallback = u"Failed to save education details."_s;
    spec.deleteFallback = u"Failed to delete education entry."_s;
    // `startDate` and `endDate` are present from the beginning, though empty, so `storedDate` does
    // not turn to the loaded keys for an entry added here. `currentlyEnrolled` is the text "0",
    // not a number or a boolean.
    spec.newEntry = QJsonObject { { u"id"_s, QString() }, { u"school"_s, QString() }, { u"program"_s, QString() },
        { u"status"_s, QString() }, { u"currentlyEnrolled"_s, u"0"_s }, { u"startDate"_s, QString() },
        { u"endDate"_s, QString() }, { u"isCustomSchool"_s, false }, { u"isCustomProgram"_s, false },
        { u"isCustomStatus"_s, false }, { u"customSchool"_s, QString() }, { u"customProgram"_s, QString() },
        { u"customStatus"_s, QString() } };
    spec.log = EntryStepSpec::Log::Education;
    return spec;
}

}

EducationStep::EducationStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
    ResumeStepAction onBack, QWidget* parent)
    : DatedEntryStep(
        educationSpec(), provider(), [](ResumeEntryList list) { return provider().saveEducationList(std::move(list)); },
        [](QString id) { return provider().deleteEducationItem(std::move(id)); }, std::move(data), std::move(onChanged),
        std::move(onNext), std::move(onBack), parent)
{
    // Builds the first cards; by now calls to `buildCard` and `dateKeys` reach this class.
    start();
}

const EntryDateKeys& EducationStep::keys()
{
    // Order matters in this list: start key, loaded start key, end key, loaded end key. Being
    // static, the keys can be handed out by reference.
    static const EntryDateKeys keys { u"startDate"_s, u"educationStartDate"_s, u"endDate"_s, u"educationEndDate"_s };
    return keys;
}

void EducationStep::buildCard(EntryCard* card)
{
    // Each drop-down gets its option list's name, then three entry keys: the value, the custom
    // flag and the custom text.
    addOptionDropdown(card, u"institute"_s, { u"school"_s, u"isCustomSchool"_s, u"customSchool"_s },
        { u"Institute / Board"_s, u"Select Institute / Board"_s, u"Type Institute / Board Name"_s,
            u"Institute / Board Name"_s });
    addOptionDropdown(card, u"qualification"_s, { u"program"_s, u"isCustomProgram"_s, u"customProgram"_s },
        { u"Field of Study"_s, u"Select Field of Study"_s, u"Type Field of Study"_s, u"Field of Study"_s });
    addOptionDropdown(card, u"result_status"_s, { u"status"_s, u"isCustomStatus"_s, u"customStatus"_s },
        { u"Current Status"_s, u"Select Current Status"_s, u"Type Current Status"_s, u"Current Status"_s });
    // No lock is passed, so the end date stays editable whatever the entry's status.
    addDateRow(card, keys());
}
