/*
 * Configures the generic entry step for activities: a spec with record keys and texts, two calls
 * into the activities provider for saving and deleting, and the fields of one card. `EntryStep`
 * drives the rest; it calls `buildCard` for an entry that has no card yet and runs the two lambdas
 * when the user saves or deletes. Both lambdas look the provider up in the registry at the moment
 * of the call.
 */
#include "presentation/screens/career/resume_builder/activities_step.h"

#include <QVBoxLayout>

#include "app/providers/activities_provider.h"
#include "app/providers/app_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

namespace {

ActivitiesProvider& provider()
{
    return AppProvider::registry().of<ActivitiesProvider>();
}

EntryStepSpec activitiesSpec()
{
    EntryStepSpec spec;
    spec.objectName = u"activitiesStep"_s;
    // Tried in this order: the first key that holds a list wins. The write key comes first, so a
    // list loaded under `extra` is still found once an edit has stored it under `extraCurricular`.
    spec.readKeys = { u"extraCurricular"_s, u"extra"_s, u"activities"_s };
    spec.writeKey = u"extraCurricular"_s;
    spec.cardTitle = u"Activity #"_s;
    spec.addLabel = u"Add Activity"_s;
    spec.nextLabel = u"Complete Preview"_s;
    spec.binAlways = true;
    spec.savedText = u"Activities saved successfully!"_s;
    spec.saveFallback = u"Failed to save activities."_s;
    spec.deleteFallback = u"Failed to delete activity entry."_s;
    spec.newEntry = QJsonObject { { u"id"_s, QString() }, { u"activity"_s, QString() },
        { u"organizationClub"_s, QString() }, { u"organization_club"_s, QString() }, { u"organization"_s, QString() },
        { u"description"_s, QString() }, { u"role"_s, QString() } };
    spec.log = EntryStepSpec::Log::Listed;
    spec.logTag = u"[ActivitiesStep] "_s;
    spec.logItem = u"Activity"_s;
    spec.logNextClicked = u"--- [ActivitiesStep] Complete Preview / Next Button Clicked ---"_s;
    spec.logEmptyList = u"Empty activities list. Proceeding to next step."_s;
    return spec;
}

}

ActivitiesStep::ActivitiesStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged,
    ResumeStepAction onNext, ResumeStepAction onBack, QWidget* parent)
    : EntryStep(
        activitiesSpec(), provider(),
        [](ResumeEntryList list) { return provider().saveActivitiesList(std::move(list)); },
        [](QString id) { return provider().deleteActivityItem(std::move(id)); }, std::move(data), std::move(onChanged),
        std::move(onNext), std::move(onBack), parent)
{
    // Has to run here: it reaches the virtual `buildCard`, which cannot be dispatched to this
    // class while the base constructor runs.
    start();
}

void ActivitiesStep::buildCard(EntryCard* card)
{
    addTextField(card, u"activity"_s, u"Activity Title"_s, u"Activity Title"_s);
    // The name is kept under three keys. An edit writes all three, so none of them holds on to an
    // outdated name.
    addTextField(
        card, u"organizationClub"_s, u"Organization / Club"_s, u"Organization / Club"_s,
        [](const ResumeEntry& e) {
            return e.firstText({ u"organizationClub"_s, u"organization_club"_s, u"organization"_s });
        },
        [](ResumeEntry& e, const QString& text) {
            for (const QString& key : { u"organizationClub"_s, u"organization_club"_s, u"organization"_s })
                e.insert(key, text);
        });
    // `description` and `role` are written together for the same reason. The closing 2 is the line
    // count; anything above 1 makes the field a multi-line area.
    addTextField(
        card, u"description"_s, u"Description"_s, u"Description"_s,
        [](const ResumeEntry& e) {
            return e.firstText({ u"description"_s, u"role"_s });
        },
        [](ResumeEntry& e, const QString& text) {
            e.insert(u"description"_s, text);
            e.insert(u"role"_s, text);
        },
        2);
}
