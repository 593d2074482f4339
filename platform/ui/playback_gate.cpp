/*
 * Exposure changes and reported starts share one flag, m_held: each pause made here sets it, and
 * exposure calls play() only when it is set.
 */
#include "platform/ui/playback_gate.h"

#include "platform/ui/exposure_watch.h"

namespace platform {

PlaybackGate::PlaybackGate(QWidget* watched, Player player)
    : QObject(watched)
    , m_player(std::move(player))
    , m_watch(new ExposureWatch(watched))
{
    connect(m_watch, &ExposureWatch::exposedChanged, this, &PlaybackGate::onExposedChanged);
}

bool PlaybackGate::isExposed() const
{
    return ExposureWatch::isExposed(qobject_cast<QWidget*>(parent()));
}

// onExposedChanged hears only changes, so a start under an existing cover needs this.
void PlaybackGate::started()
{
    if (isExposed())
        return;
    m_held = true;
    m_player.pause();
}

void PlaybackGate::onExposedChanged(bool exposed)
{
    if (exposed) {
        if (m_held)
            m_player.play();
        m_held = false;
    } else if (m_player.isPlaying()) {
        m_held = true;
        m_player.pause();
    }
}

}
