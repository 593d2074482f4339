#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <optional>

#include "platform/modules/web_view.h"
#include "platform/ui/playback_gate.h"

namespace platform {

class WebViewFrame;

// How a YouTube player plays.
struct YoutubePlayerFlags {
    bool autoPlay = true;
    bool mute = false;
    // Starts again from the beginning when the video ends.
    bool loop = false;
    // No play button, progress bar or full-screen button; the video cannot be clicked either.
    bool hideControls = false;
    bool enableCaption = true;
    QString captionLanguage = QStringLiteral("en");
    // Seconds from the start.
    int startAt = 0;

    bool operator==(const YoutubePlayerFlags&) const = default;
};

// Where the player's page comes from. The page is set from text under `pageAddress`, whose origin
// the video site sees (nothing is fetched from there); the interface script and the poster come
// from the addresses given, so a stand-in can serve them.
struct YoutubePlayerSources {
    QUrl pageAddress;
    QUrl interfaceScript;
    // Shown until the video first plays and again when it has ended; empty for none.
    QUrl poster;
};

// A YouTube video in a web view, played through the site's IFrame player interface with controls
// of our own: a play button, a red progress bar and a full-screen button, which fade out 3 seconds
// after the pointer last moved while the video plays. The page tells the player what happens over
// the view's script bridge; play(), pause() and seekTo() tell the page.
//
// The full-screen button only switches the player's full-screen mode and says so
// (fullScreenChanged, and fullScreenEntered on the way in); showing the video bigger is the
// owner's business.
class YoutubePlayer final : public QWidget {
    Q_OBJECT
public:
    // The interface's player states; Unknown before the page has said any.
    enum class State { Unknown = -2, Unstarted = -1, Ended = 0, Playing = 1, Paused = 2, Buffering = 3, Cued = 5 };
    Q_ENUM(State)

    static constexpr int controlsFadeMs = 3000;
    static inline const QString failedText = QStringLiteral("This video could not be played.");

    YoutubePlayer(QString videoId, YoutubePlayerFlags flags, YoutubePlayerSources sources,
        WebEnvironment environment = WebEnvironment::Session, QWidget* parent = nullptr);
    ~YoutubePlayer() override;

    // The video id of a link: a text of exactly 11 characters without "http" is the id itself;
    // otherwise the trimmed text must be an https watch address on YouTube's main, mobile or music
    // host, a shorts address, an embed address (also on the privacy-enhanced host) or a short
    // link, followed by the 11 characters of the id. Anything else has none.
    static std::optional<QString> convertUrlToId(const QString& link);

    // The page the view shows.
    static QString pageHtml(
        const QString& videoId, const YoutubePlayerFlags& flags, const YoutubePlayerSources& sources);

    const QString& videoId() const { return m_videoId; }
    const YoutubePlayerFlags& flags() const { return m_flags; }
    // The interface's player exists and takes commands.
    bool isReady() const { return m_ready; }
    State state() const { return m_state; }
    // Seconds, as the page last reported them (at every change of state and twice a second while
    // playing).
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    bool isFullScreen() const { return m_fullScreen; }
    // The interface's error code ("api" when its script did not load); empty while none came.
    const QString& failure() const { return m_failure; }
    // The view; nullptr when the web engine could not be loaded.
    WebView* view() const;

    void play();
    void pause();
    void seekTo(double seconds);
    // The player as a playback gate holds it: playing while it plays or buffers.
    PlaybackGate::Player gateControls();
    // Switches full-screen mode without a word back, so that the button shows what the owner
    // shows (a full-screen view it entered or left by other means).
    void setFullScreen(bool fullScreen);
    // Leaves full-screen mode (the button shows "full screen" again).
    void exitFullScreen() { setFullScreen(false); }

Q_SIGNALS:
    void ready();
    void stateChanged(platform::YoutubePlayer::State state);
    // The full-screen button was pressed: into full-screen mode, or out of it.
    void fullScreenChanged(bool fullScreen);
    void fullScreenEntered();
    void failed(const QString& code);

private:
    void onScriptHandler(const QString& name, const QVariantList& arguments);
    void command(const QString& script);
    void setState(State state);

    QString m_videoId;
    YoutubePlayerFlags m_flags;
    YoutubePlayerSources m_sources;
    WebViewFrame* m_frame = nullptr;
    bool m_ready = false;
    State m_state = State::Unknown;
    double m_position = 0;
    double m_duration = 0;
    bool m_fullScreen = false;
    QString m_failure;
};

}
