#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <optional>

#include "platform/modules/video_player.h"
#include "platform/ui/shared_result.h"

class QWidget;

// One media address opened ahead of display: the player waits paused with its first picture
// drawn, so that the popup that shows it later starts at once.
class NativePreload final : public QObject {
    Q_OBJECT
public:
    // Opens `address` paused. `waitMs` bounds the wait for the first picture.
    NativePreload(QString address, int waitMs);
    ~NativePreload() override;

    const QString& address() const { return m_address; }
    platform::VideoPlayer* player() const { return m_player; }
    // The player's picture with its controls, created on first use; later calls move it to `parent`.
    QWidget* controller(QWidget* parent);

    bool firstFrame() const { return m_firstFrame; }
    const std::optional<QString>& error() const { return m_error; }
    // Reached at the first picture, the first error report or the end of the wait, whichever
    // comes first; never fails. Everyone waiting (the preparation and the player that shows it)
    // shares the one result, which outlives the record.
    bool isReady() const { return m_ready.isDone(); }
    platform::SharedResult<bool> ready() const { return m_ready; }

    // A player on screen shows it; such a record is released by that player, not by a clean-up.
    bool isHeld() const { return m_held; }
    void setHeld(bool held) { m_held = held; }

    bool isDisposed() const { return m_disposed; }
    enum class Deletion { Later, Now };
    // Ends the error subscription, then the player (which never waits for the media engine); the
    // player goes from the event loop, or at once where no event loop runs any more.
    void dispose(Deletion deletion = Deletion::Later);

private:
    void reachReady();

    QString m_address;
    QPointer<platform::VideoPlayer> m_player;
    QMetaObject::Connection m_errorSubscription;
    QTimer m_wait;
    std::optional<QString> m_error;
    bool m_firstFrame = false;
    platform::SharedResult<bool> m_ready;
    bool m_held = false;
    bool m_disposed = false;
};
