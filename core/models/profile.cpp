/*
 * Builds the placeholder profile from two build settings, a fixed student code and an empty e-card
 * address.
 */
#include "core/models/profile.h"

#include "build_settings.h"

using namespace Qt::StringLiterals;

Profile Profile::placeholder()
{
    return Profile(BuildSettings::PROFILE_PLACEHOLDER_NAME(), BuildSettings::PROFILE_PLACEHOLDER_IMAGE(),
        u"KVR-0000-0000"_s, QString());
}
