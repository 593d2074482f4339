/*
 * Holds the constant tables that tell the shared save and delete mechanism how the kinds of resume
 * entry differ. ResumeEntryKind::of picks a table by type; the readers in its fields then turn an
 * entry's stored values into request texts, and the order of the fields is the order in which they
 * are sent. The readers depend on nothing but the entry they are given. The tables last for the
 * whole run, so a reference or pointer to one can be kept.
 */
#include "core/models/resume_entry_kind.h"

using namespace Qt::StringLiterals;

namespace {

// The custom text while the entry's custom flag is set (its value when it has no custom text),
// else the value.
QString chosen(const ResumeEntry& e, const QString& flag, const QString& custom, const QString& value)
{
    // An empty custom text still wins over the value, because firstText passes over absent and
    // null keys only. The flag must be the JSON value true; a text "true" or a number 1 selects
    // the plain value.
    return e.isTrue(flag) ? e.firstText({ custom, value }) : e.text(value);
}

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// Two keys can mark a current job: currentlyWorking as a JSON true, or currentlyPresent whose text
// form is "1". Either is enough, even when the other says no.
bool isWorking(const ResumeEntry& e)
{
    return e.isTrue(u"currentlyWorking"_s) || e.text(u"currentlyPresent"_s) == u"1";
}

// The dates are looked up under the short key first and under the request's own name second, so an
// entry holding both sends startDate. A delete sends "0" for currently_enrolled and empty texts
// for the rest.
const ResumeEntryKind kEducation {
    .type = ResumeEntryType::Education,
    .whatData = u"insert_education_post"_s,
    .idKeys = { u"id"_s },
    .trimsId = false,
    .fields = {
        { u"school"_s,
            [](const ResumeEntry& e) { return chosen(e, u"isCustomSchool"_s, u"customSchool"_s, u"school"_s); } },
        { u"program"_s,
            [](const ResumeEntry& e) { return chosen(e, u"isCustomProgram"_s, u"customProgram"_s, u"program"_s); } },
        { u"educationStartDate"_s,
            [](const ResumeEntry& e) { return e.firstText({ u"startDate"_s, u"educationStartDate"_s }); } },
        { u"educationEndDate"_s,
            [](const ResumeEntry& e) { return e.firstText({ u"endDate"_s, u"educationEndDate"_s }); } },
        { u"currently_enrolled"_s,
            [](const ResumeEntry& e) {
                // A status of "Enrolled" in any letter case gives "1", and so does a
                // currentlyEnrolled of 1 or "1"; everything else gives "0".
                return flag(e.text(u"status"_s).toLower() == u"enrolled" || e.text(u"currentlyEnrolled"_s) == u"1");
            },
            u"0"_s },
    },
    .blankWhenEmpty = {},
    .retriesConflictAsUpdate = false,
    .deleteAcceptedByMessage = false,
    .saveFailureText = u"Failed to save education entry."_s,
    .logTag = QString(),
    .saveErrorLine = u"Error saving education: "_s,
    .deleteErrorLine = u"Error deleting education: "_s,
    .logsSaveStart = false,
};

// Here the long date keys come first, the reverse of education: an entry with both jobStartDate
// and startDate sends jobStartDate.
const ResumeEntryKind kExperience {
    .type = ResumeEntryType::Experience,
    .whatData = u"insert_experience_post"_s,
    .idKeys = { u"id"_s },
    .trimsId = false,
    .fields = {
        { u"company"_s, [](const ResumeEntry& e) { return e.text(u"company"_s); } },
        { u"department"_s,
            [](const ResumeEntry& e) {
                return chosen(e, u"isCustomDepartment"_s, u"customDepartment"_s, u"department"_s);
            } },
        { u"designation"_s, [](const ResumeEntry& e) { return e.text(u"designation"_s); } },
        { u"jobStartDate"_s,
            [](const ResumeEntry& e) { return e.firstText({ u"jobStartDate"_s, u"startDate"_s }); } },
        { u"jobEndDate"_s,
            [](const ResumeEntry& e) {
                // A current job sends no end date even when the entry still holds one, so the date
                // cannot contradict currently_present, which rests on the same test.
                return isWorking(e) ? QString() : e.firstText({ u"jobEndDate"_s, u"endDate"_s });
            } },
        { u"currently_present"_s, [](const ResumeEntry& e) { return flag(isWorking(e)); }, u"0"_s },
        { u"summary"_s, [](const ResumeEntry& e) { return e.text(u"summary"_s); } },
    },
    .blankWhenEmpty = {},
    .retriesConflictAsUpdate = false,
    .deleteAcceptedByMessage = false,
    .saveFailureText = u"Failed to save experience entry."_s,
    .logTag = u"[ExperienceProvider] "_s,
    .saveErrorLine = u"[ExperienceProvider] Exception during save: "_s,
    .deleteErrorLine = u"[ExperienceProvider] Exception during delete: "_s,
    .logsSaveStart = true,
};

// Only skill_name and custom decide whether a new skill is blank: an entry with just a level or a
// skillSub counts as blank. One with just a customSub does not, since custom falls back to it.
const ResumeEntryKind kSkills {
    .type = ResumeEntryType::Skills,
    .whatData = u"insert_skills_post"_s,
    .idKeys = { u"id"_s, u"skill_id"_s, u"id_skill"_s },
    .trimsId = true,
    .fields = {
        { u"skill_name"_s,
            [](const ResumeEntry& e) {
                return chosen(e, u"isCustomCategory"_s, u"customCategory"_s, u"skillName"_s).trimmed();
            } },
        { u"custom"_s, [](const ResumeEntry& e) { return e.firstText({ u"custom"_s, u"customSub"_s }).trimmed(); } },
        { u"skill_sub"_s, [](const ResumeEntry& e) { return e.text(u"skillSub"_s); } },
        { u"custom_sub"_s, [](const ResumeEntry& e) { return e.text(u"customSub"_s); } },
        { u"skill_level"_s, [](const ResumeEntry& e) { return e.text(u"skillLevel"_s).trimmed(); } },
    },
    .blankWhenEmpty = { u"skill_name"_s, u"custom"_s },
    .retriesConflictAsUpdate = true,
    .deleteAcceptedByMessage = true,
    .saveFailureText = u"Failed to save skill entry."_s,
    .logTag = u"[SkillsProvider] "_s,
    .saveErrorLine = u"[SkillsProvider] Exception during save: "_s,
    .deleteErrorLine = u"[SkillsProvider] Exception during delete: "_s,
    .logsSaveStart = false,
};

// Ids may sit under any of four keys, tried in this order. All three fields take part in the blank
// test, so a description alone makes an activity worth sending.
const ResumeEntryKind kActivities {
    .type = ResumeEntryType::Activities,
    .whatData = u"insert_extra_curricular_post"_s,
    .idKeys = { u"id"_s, u"activity_id"_s, u"id_activity"_s, u"extra_id"_s },
    .trimsId = true,
    .fields = {
        { u"activity"_s,
            [](const ResumeEntry& e) {
                return chosen(e, u"isCustomActivity"_s, u"customActivity"_s, u"activity"_s).trimmed();
            } },
        { u"organization_club"_s,
            [](const ResumeEntry& e) {
                // The first key with a value wins even if its text is empty: an organizationClub
                // of "" hides a filled organization.
                return e.firstText({ u"organizationClub"_s, u"organization_club"_s, u"organization"_s }).trimmed();
            } },
        { u"description"_s, [](const ResumeEntry& e) { return e.text(u"description"_s).trimmed(); } },
    },
    .blankWhenEmpty = { u"activity"_s, u"organization_club"_s, u"description"_s },
    .retriesConflictAsUpdate = true,
    .deleteAcceptedByMessage = true,
    .saveFailureText = u"Failed to save activity entry."_s,
    .logTag = u"[ActivitiesProvider] "_s,
    .saveErrorLine = u"[ActivitiesProvider] Exception during save: "_s,
    .deleteErrorLine = u"[ActivitiesProvider] Exception during delete: "_s,
    .logsSaveStart = false,
};

}

const ResumeEntryKind& ResumeEntryKind::of(ResumeEntryType type)
{
    switch (type) {
    case ResumeEntryType::Education:
        return kEducation;
    case ResumeEntryType::Experience:
        return kExperience;
    case ResumeEntryType::Skills:
        return kSkills;
    case ResumeEntryType::Activities:
        // Activities leaves the switch for the final return, so every path yields a table. With no
        // default label, compilers that check enum switches can point out a type added later.
        break;
    }
    return kActivities;
}

// The search ends at the first key that is present and not null, whatever its text. For a skill
// with a null id and a skill_id of " 12 " the result is "12"; with an id of "" it is empty and
// skill_id is not tried.
QString ResumeEntryKind::entryId(const ResumeEntry& entry) const
{
    for (const QString& key : idKeys) {
        if (entry.contains(key) && !entry.value(key).isNull()) {
            const QString id = entry.text(key);
            return trimsId ? id.trimmed() : id;
        }
    }
    return QString();
}
