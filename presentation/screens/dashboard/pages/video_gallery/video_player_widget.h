#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/widgets/vimeo_player.h"
#include "platform/widgets/youtube_player.h"

namespace platform {
class ExposureWatch;
class PlaybackGate;
}

// Plays one gallery video: a YouTube link in the YouTube player, anything else in the Vimeo
// player, on black. Like every player of the app it plays only while it can be seen: it starts when
// it is first exposed, pauses while a page or a dialog covers it or it is hidden, and goes on
// when it is exposed again.
class VideoPlayerWidget final : public QWidget {
    Q_OBJECT
public:
    enum class Component { YouTube, Vimeo };

    VideoPlayerWidget(QString videoUrl, QString videoType, std::function<void(bool)> onFullScreenChanged = {},
        QWidget* parent = nullptr);
    ~VideoPlayerWidget() override;

    // Switches to another video (the player of its kind with its id).
    void setVideo(const QString& videoUrl, const QString& videoType);
    // Tells the player's own full-screen button that the owner's full screen was entered or left
    // by other means; no onFullScreenChanged follows.
    void setFullScreen(bool fullScreen);
    // The player shows a full-screen button of its own among its controls (pressing it calls
    // onFullScreenChanged), so that the owner need not lay one over the player.
    bool hasOwnFullScreenControl() const;

    // "youtube", whatever its capitals and the white space around it, plays in the YouTube player.
    static Component componentFor(const QString& videoType);
    // The last non-empty segment of the link's path; empty when the link does not parse or has no
    // path segment.
    static QString extractVimeoId(const QString& link);
    static platform::VimeoPlayerSettings vimeoSettings();

    Component component() const { return m_component; }
    const QString& videoUrl() const { return m_videoUrl; }
    const QString& videoType() const { return m_videoType; }
    // The id the player was given (empty: a player without a video).
    const QString& videoId() const { return m_videoId; }
    // The player of the current kind; nullptr for the other.
    platform::VimeoPlayer* vimeoPlayer() const { return m_vimeo; }
    platform::YoutubePlayer* youtubePlayer() const { return m_youtube; }
    bool isExposed() const;

Q_SIGNALS:
    // The player of another kind came in; hasOwnFullScreenControl may have changed with it.
    void componentChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initPlayer(const QString& videoUrl);
    void dropPlayer();
    void place();

    QString m_videoUrl;
    QString m_videoType;
    QString m_videoId;
    std::function<void(bool)> m_onFullScreenChanged;
    Component m_component = Component::Vimeo;
    QPointer<platform::VimeoPlayer> m_vimeo;
    QPointer<platform::YoutubePlayer> m_youtube;
    QPointer<platform::PlaybackGate> m_youtubeGate;
    bool m_lastFullScreen = false;
};
