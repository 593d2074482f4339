/*
 * Supplies what is particular to the job entries of the resume wizard: labels and record keys, the
 * save and delete calls, and the fields of one card. The base classes own the list of cards and
 * call buildCard() for each entry. Edits go straight into the entry a card holds, and
 * entryChanged() then puts the list back into the record. Whether a job is current is kept under
 * two keys, which setCurrentlyWorking() writes together and isCurrentlyWorking() reads.
 */
#include "presentation/screens/career/resume_builder/experience_step.h"

#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/experience_provider.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/career/resume_builder/form_switch.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPresent = u"Present"_s;

ExperienceProvider& provider()
{
    return AppProvider::registry().of<ExperienceProvider>();
}

EntryStepSpec experienceSpec()
{
    EntryStepSpec spec;
    spec.objectName = u"experienceStep"_s;
    spec.readKeys = { u"experience"_s };
    spec.writeKey = u"experience"_s;
    spec.cardTitle = u"Experience #"_s;
    spec.addLabel = u"Add Experience"_s;
    spec.nextLabel = u"Save & Next"_s;
    spec.binAlways = false;
    spec.saveFallback = u"Failed to save experience details."_s;
    spec.deleteFallback = u"Failed to delete experience entry."_s;
    // A blank job starts with both "currently working" keys in their off form, so
    // isCurrentlyWorking() is false for a new card.
    spec.newEntry = QJsonObject { { u"id"_s, QString() }, { u"company"_s, QString() }, { u"designation"_s, QString() },
        { u"department"_s, QString() }, { u"jobStartDate"_s, QString() }, { u"jobEndDate"_s, QString() },
        { u"currentlyWorking"_s, false }, { u"currentlyPresent"_s, u"0"_s }, { u"summary"_s, QString() },
        { u"isCustomDepartment"_s, false }, { u"customDepartment"_s, QString() } };
    return spec;
}

}

// The save and delete lambdas look the provider up again on each call. start() has to run in this
// constructor's body: while a base constructor runs, virtual calls do not reach this class's
// buildCard().
ExperienceStep::ExperienceStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged,
    ResumeStepAction onNext, ResumeStepAction onBack, QWidget* parent)
    : DatedEntryStep(
        experienceSpec(), provider(),
        [](ResumeEntryList list) { return provider().saveExperienceList(std::move(list)); },
        [](QString id) { return provider().deleteExperienceItem(std::move(id)); }, std::move(data),
        std::move(onChanged), std::move(onNext), std::move(onBack), parent)
{
    start();
}

// The keys are a function-local static, so the returned reference stays valid after the call and
// dateKeys() can pass on the same object.
const EntryDateKeys& ExperienceStep::keys()
{
    static const EntryDateKeys keys { u"jobStartDate"_s, u"startDate"_s, u"jobEndDate"_s, u"endDate"_s };
    return keys;
}

bool ExperienceStep::isCurrentlyWorking(const ResumeEntry& entry)
{
    return entry.text(u"currentlyPresent"_s) == u"1" || entry.isTrue(u"currentlyWorking"_s);
}

// Both flags must change together, since either one alone makes the job read as current. Example:
// an entry with jobEndDate "2024-05" switched on gets "1", an empty jobEndDate and endDate
// "Present". Switched off again it gets "0" and loses endDate, but "2024-05" does not come back.
// An endDate with other text survives switching off.
void ExperienceStep::setCurrentlyWorking(ResumeEntry& entry, bool working)
{
    entry.insert(u"currentlyWorking"_s, working);
    entry.insert(u"currentlyPresent"_s, working ? u"1"_s : u"0"_s);
    if (working) {
        entry.insert(u"jobEndDate"_s, QString());
        entry.insert(u"endDate"_s, kPresent);
    } else if (entry.text(u"endDate"_s) == kPresent) {
        // Left in place it would still read as a current job (in the preview, and as the end
        // date sent when "jobEndDate" is absent).
        entry.remove(u"endDate"_s);
    }
}

void ExperienceStep::buildCard(EntryCard* card)
{
    const ResumeEntryPtr entry = card->entry();
    addOptionDropdown(card, u"experience"_s, { u"department"_s, u"isCustomDepartment"_s, u"customDepartment"_s },
        { u"Experience Type"_s, u"Select Experience Type"_s, u"Type Custom Experience Type"_s,
            u"Custom Experience Type"_s });
    addTextField(card, u"company"_s, u"Company Name"_s, u"Company Name"_s);
    addTextField(card, u"designation"_s, u"Designation / Job Title"_s, u"Designation / Job Title"_s);
    auto* working = new FormSwitch(u"I am currently working here"_s, card);
    working->setObjectName(u"currentlyWorking"_s);
    // clicked comes from the user and not from setChecked(), so the refresher below cannot trigger
    // this handler again. The entry is changed first, then stored in the record, and only then
    // does sync() show the record's state on the cards.
    connect(working, &QAbstractButton::clicked, this, [this, entry](bool on) {
        setCurrentlyWorking(*entry, on);
        entryChanged();
        sync();
    });
    card->addControl([working, entry] { working->setChecked(isCurrentlyWorking(*entry)); });
    card->fields()->addWidget(working);
    addDateRow(card, keys(), &ExperienceStep::isCurrentlyWorking);
    addTextField(card, u"summary"_s, u"Summary / Responsibilities"_s, u"Summary / Responsibilities"_s, 2);
}
