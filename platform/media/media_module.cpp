/*
 * Hands out libmpv players through the factory interface, passing the parent on.
 */
#include "platform/media/media_module.h"

#include "platform/media/mpv_player.h"

namespace platform {

VideoPlayer* MediaModule::createPlayer(const VideoPlayerOptions& options, QObject* parent)
{
    return new MpvPlayer(options, parent);
}

}
