#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/vle_video_link.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"

class QJsonObject;

// The videos of the gallery category fetched last: the category page and the player pages opened
// from it all show this one list. Created on its first lookup, doing nothing.
class VideoGalleryProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    VideoGalleryProvider() = default;

    // In reply order.
    const QList<VleVideoLink>& videos() const { return m_videos; }
    // A fetch is under way.
    bool isLoading() const { return m_load.isRunning(); }

    // Empties the list and fills it with the videos of the category `categoryCode`; never fails
    // towards the caller. Every call sends its own request and the latest one wins: the reply to
    // an earlier call, coming late, changes nothing, and every call ends when the latest has
    // ended. Signed out, it only empties the list.
    QCoro::Task<> getGalleryCategoryData(QString categoryCode);

    // Logout: no videos; replies to requests sent before are dropped.
    void clearSessionData() override;

private:
    QCoro::Task<> fetch(QString categoryCode);
    void takeReply(const QJsonObject& reply);

    ApiService m_api;
    platform::SingleFlight m_load { platform::SingleFlight::Mode::LatestWins, [this] { notifyListeners(); } };
    QList<VleVideoLink> m_videos;
};
