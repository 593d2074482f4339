/*
 * Builds the skills form of the resume wizard on top of EntryStep. skillsSpec() hands the base its
 * keys, texts and blank entry, the constructor adds the save and delete calls to SkillsProvider,
 * and buildCard() fills one card with a category, a name and a level. The card's entry, not its
 * widgets, holds the state: the category and level report a change through entryChanged(), and
 * refresh callbacks bring them back in line with the entry.
 */
#include "presentation/screens/career/resume_builder/skills_step.h"

#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/skills_provider.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/career/resume_builder/form_dropdown_field.h"
#include "presentation/screens/career/resume_builder/other_dropdown.h"

using namespace Qt::StringLiterals;

namespace {

// Looked up on each call, so the save and delete callbacks given to the base find the provider
// when they run instead of holding a reference.
SkillsProvider& provider()
{
    return AppProvider::registry().of<SkillsProvider>();
}

// A free function, since the spec is an argument of the base constructor and is needed before this
// class has any members.
EntryStepSpec skillsSpec()
{
    EntryStepSpec spec;
    spec.objectName = u"skillsStep"_s;
    spec.readKeys = { u"skills"_s };
    spec.writeKey = u"skills"_s;
    spec.cardTitle = u"Skill #"_s;
    spec.addLabel = u"Add Skill"_s;
    spec.nextLabel = u"Save & Next"_s;
    spec.binAlways = true;
    spec.savedText = u"Skills saved successfully!"_s;
    spec.saveFallback = u"Failed to save skills."_s;
    spec.deleteFallback = u"Failed to delete skill entry."_s;
    // A new entry already holds "custom" as an empty text. The name field therefore reads that key
    // from the start and does not fall back to "customSub".
    spec.newEntry = QJsonObject { { u"id"_s, QString() }, { u"skillName"_s, QString() }, { u"custom"_s, QString() },
        { u"skillSub"_s, QString() }, { u"customSub"_s, QString() }, { u"skillLevel"_s, QString() },
        { u"isCustomCategory"_s, false }, { u"customCategory"_s, QString() } };
    spec.log = EntryStepSpec::Log::Listed;
    spec.logTag = u"[SkillsStep] "_s;
    spec.logItem = u"Skill"_s;
    spec.logNextClicked = u"--- [SkillsStep] Next Button Clicked ---"_s;
    spec.logEmptyList = u"Empty skills list. Proceeding to next step."_s;
    return spec;
}

}

SkillsStep::SkillsStep(std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext,
    ResumeStepAction onBack, QWidget* parent)
    : EntryStep(
        skillsSpec(), provider(), [](ResumeEntryList list) { return provider().saveSkillsList(std::move(list)); },
        [](QString id) { return provider().deleteSkillItem(std::move(id)); }, std::move(data), std::move(onChanged),
        std::move(onNext), std::move(onBack), parent)
    , m_categories { u"Technical / Hard Skills"_s, u"Soft Skills"_s, u"Languages"_s, u"Legal Research"_s,
        u"Design & Creative"_s, u"Management"_s, u"Other"_s }
    , m_levels { u"Beginner"_s, u"Intermediate"_s, u"Advanced"_s, u"Expert"_s }
{
    // Called here and not earlier: the two lists are filled by now, and a virtual call made from
    // start() reaches this class's buildCard().
    start();
}

void SkillsStep::buildCard(EntryCard* card)
{
    const ResumeEntryPtr entry = card->entry();
    auto* category = new OtherDropdown(
        entry, { u"skillName"_s, u"isCustomCategory"_s, u"customCategory"_s },
        { u"Skill Category"_s, u"Select Skill Category"_s, u"Type Custom Skill Category"_s,
            u"Custom Skill Category"_s },
        [this] { entryChanged(); }, card);
    category->setSource(m_categories, false);
    // The category registers a refresh and a validation; the level further down registers a
    // refresh alone.
    card->addControl([category] { category->refresh(); }, [category] { return category->validate(); });
    card->fields()->addWidget(category);

    // The name the student typed; a skill saved before may only have its sub-skill text.
    addTextField(
        card, u"custom"_s, u"Skill Name (e.g., Marvex, Legal Drafting)"_s, u"Skill Name"_s,
        [](const ResumeEntry& e) { return e.contains(u"custom"_s) ? e.text(u"custom"_s) : e.text(u"customSub"_s); },
        [](ResumeEntry& e, const QString& text) { e.insert(u"custom"_s, text); });

    // The four levels only: a stored level that is none of them shows the hint.
    auto* level = new FormDropdownField(u"Proficiency Level"_s, u"Select Proficiency Level"_s, card);
    level->setObjectName(u"choice_skillLevel"_s);
    // The handler keeps its own copy of the entry pointer, and stores the level before it reports
    // the change.
    connect(level, &FormDropdownField::chosen, this, [this, entry](const QString& item) {
        entry->insert(u"skillLevel"_s, item);
        entryChanged();
    });
    // Reads the entry anew at each refresh. A stored level outside the list is only hidden, not
    // erased: it stays in the entry until the student picks another.
    card->addControl([this, level, entry] {
        const QString stored = entry->text(u"skillLevel"_s);
        level->setItems(m_levels, m_levels.contains(stored) ? stored : QString());
    });
    card->fields()->addWidget(level);
}
