#include "core/data/review_credentials.h"

#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/stored_student_id.h"

ReviewCredentials ReviewCredentials::read()
{
    ReviewCredentials credentials;
    // An empty token names nobody: asking the backend with it is asking for no one.
    credentials.token = SharedPreferencesHelper::getString(PreferenceKeys::authToken);
    if (credentials.token && credentials.token->isEmpty())
        credentials.token.reset();
    StoredStudentId student = StoredStudentId::read(StudentIdLookup::PreferencesFirst);
    credentials.sId = std::move(student.id);
    credentials.recordProblem = std::move(student.recordProblem);
    return credentials;
}
