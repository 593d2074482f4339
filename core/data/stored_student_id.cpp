/*
 * Finds the student's identifier by trying the sources in order and stopping at the first that is
 * not empty. When a preference answers, the login record is not opened, so recordProblem stays
 * empty even if that record is damaged.
 */
#include "core/data/stored_student_id.h"

#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a stored empty text into none, so that the checks in read() move on to the next source.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}

std::optional<QString> StoredStudentId::ofRecord(const QJsonObject& record)
{
    return nonEmpty(jsonTextForm(record.value(u"student_id"_s)));
}

StoredStudentId StoredStudentId::read(StudentIdLookup lookup)
{
    StoredStudentId found;
    if (lookup == StudentIdLookup::PreferencesFirst) {
        found.id = nonEmpty(SharedPreferencesHelper::getString(PreferenceKeys::studentId));
        if (!found.id)
            found.id = nonEmpty(SharedPreferencesHelper::getString(PreferenceKeys::studentCode));
        if (found.id)
            return found;
    }

    const std::optional<QJsonObject> record = SharedPreferencesHelper::loginRecord(&found.recordProblem);
    if (!record)
        return found;
    found.id = ofRecord(*record);
    // A LoginRecord lookup ends with none here instead of trying student_code.
    if (!found.id && lookup == StudentIdLookup::PreferencesFirst)
        found.id = nonEmpty(jsonTextForm(record->value(u"student_code"_s)));
    found.fromRecord = found.id.has_value();
    return found;
}
