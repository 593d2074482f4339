/*
 * Makes the player factory available as a Qt plugin, so that a loader can reach it through the
 * interface alone.
 */
#pragma once

#include <QObject>

#include "platform/modules/video_player.h"

namespace platform {

class MediaModule final : public QObject, public VideoPlayerFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraVideoPlayerFactory_iid)
    Q_INTERFACES(platform::VideoPlayerFactory)
public:
    VideoPlayer* createPlayer(const VideoPlayerOptions& options, QObject* parent) override;
};

}
