// The dashboard record and every part of it, on any object of the input.
#include "core/models/dashboard_attendance.h"
#include "core/models/dashboard_model.h"
#include "core/models/house.h"
#include "core/models/notices_events.h"
#include "core/models/popup_item.h"
#include "core/models/time_table.h"
#include "core/models/vle_video.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// A popup is written back with its active flag as a boolean, which reads as inactive: compare
// popups by everything else.
QJsonObject popupWithoutFlag(const PopupItem& popup)
{
    QJsonObject json = popup.toJson();
    json.remove(u"active_status"_s);
    return json;
}

// The popups are rebuilt from the model and replace the list that toJson wrote; all other members
// stay in the comparison.
QJsonObject dashboardWithoutPopupFlags(const DashboardModel& model)
{
    QJsonObject json = model.toJson();
    QJsonArray popups;
    for (const PopupItem& popup : model.popups())
        popups.append(popupWithoutFlag(popup));
    json.insert(u"popups"_s, popups);
    return json;
}

void checkPopup(const QJsonObject& json)
{
    const PopupItem popup = PopupItem::fromJson(json);
    const QJsonObject out = popup.toJson();
    // The flag is left out of the comparison below, so it is checked here: it must be written as a
    // boolean equal to isActive(), and a number or text would fail.
    FUZZ_CHECK(out.value(u"active_status"_s) == QJsonValue(popup.isActive()),
        u"a popup's flag is written as another: "_s + fuzz::compact(out));
    const PopupItem reread = PopupItem::fromJson(fuzz::throughText(out));
    FUZZ_CHECK(popupWithoutFlag(reread) == popupWithoutFlag(popup),
        u"a popup written back reads as another: "_s + fuzz::compact(out));
}

void checkVideoList(const QJsonArray& list)
{
    QString error;
    const std::optional<VleVideo> videos = VleVideo::fromList(list, &error);
    // One failure stops the whole list. An empty error fails the check too, as it does not start
    // with a bracket.
    if (!videos) {
        FUZZ_CHECK(error.startsWith(u'['), u"a video list failed without naming its element: "_s + error);
        return;
    }
    // toJson wraps the videos in an object while fromList takes the bare array, so the list is
    // taken out before it is read again.
    const QJsonArray out = videos->toJson().value(u"get_vlevideo"_s).toArray();
    const std::optional<VleVideo> reread = VleVideo::fromList(out);
    FUZZ_CHECK(reread && *reread == *videos, u"a video list written back reads as another: "_s + fuzz::compact(out));
}

void run(const QByteArray& input)
{
    // Parsed once for both walks below; input that is no JSON ends here.
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, [](const QJsonObject& json) {
        // Without the second argument a record with an active popup would differ from its own copy
        // after one round trip.
        fuzz::checkRecord<DashboardModel>(json, dashboardWithoutPopupFlags);
        fuzz::checkRecord<DashboardAttendance>(json);
        fuzz::checkRecord<House>(json);
        fuzz::checkRecord<NoticesEvents>(json);
        fuzz::checkRecord<TimeTable>(json);
        fuzz::checkRecord<VleVideoItem>(json);
        checkPopup(json);
    });
    // Video lists are tried on the arrays themselves, which the walk over objects does not hand
    // on.
    fuzz::forEachArray(*root, checkVideoList);
}

}

VELMORA_FUZZ_TARGET(dashboard_record, nullptr, run)
