/*
 * Picks the student's picture, name and code one by one, so a single missing value falls back
 * without discarding the others.
 */
#include "presentation/screens/dashboard/widgets/student_details.h"

#include "app/providers/dashboard_provider.h"

StudentDetails StudentDetails::of(const DashboardProvider& provider)
{
    const Profile& profile = provider.profile();
    const std::optional<Userinfo>& info = provider.userinfo();
    if (!info)
        return { profile.image(), profile.name(), profile.studentCode() };
    // An empty string counts as missing, just like an absent optional.
    auto pick = [](const std::optional<QString>& value, const QString& fallback) {
        return value && !value->isEmpty() ? *value : fallback;
    };
    return { pick(info->image(), profile.image()), pick(info->name(), profile.name()),
        pick(info->studentId(), profile.studentCode()) };
}
