#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

namespace platform {

class ExposureWatch;

// Holds a player to "plays only while it is seen" (ExposureWatch): when `watched` is covered or
// hidden, what plays is paused; once it is exposed again, what the gate paused goes on. A start
// while covered (autoplay under a dialog) is caught too: call started() whenever the player starts
// playing, and it is paused at once until exposed. A player the user paused stays paused.
class PlaybackGate final : public QObject {
    Q_OBJECT
public:
    struct Player {
        std::function<bool()> isPlaying;
        std::function<void()> pause;
        std::function<void()> play;
    };

    // Owned by `watched`.
    PlaybackGate(QWidget* watched, Player player);

    bool isExposed() const;
    // The player has started playing.
    void started();
    // Whether the gate paused the player and will let it go on once exposed.
    bool holdsPaused() const { return m_held; }
    // What the gate holds paused stays paused once exposed: the player waits for the user.
    void release() { m_held = false; }

private:
    void onExposedChanged(bool exposed);

    Player m_player;
    ExposureWatch* m_watch = nullptr;
    bool m_held = false;
};

}
