#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "platform/modules/web_view.h"

namespace platform {

class ExposureWatch;
class WebViewFrame;

// How the Vimeo player shows a video; each is a parameter of the player page.
struct VimeoPlayerSettings {
    bool autoplay = true;
    bool loop = false;
    bool muted = false;
    bool showTitle = true;
    bool showByline = true;
    bool showControls = true;
    // The player sets no tracking cookies and sends no analytics.
    bool doNotTrack = false;
    // Around and behind the video.
    QColor background = Qt::black;

    bool operator==(const VimeoPlayerSettings&) const = default;
};

// A Vimeo video by its id: the player host's page of the video in a web view. The player host is
// the caller's (a build setting), so tests and offline runs can serve a stand-in.
//
// It plays only while the user can see it (ExposureWatch): the page is loaded, and so starts
// playing when autoplay is on, the first time the player is exposed; covered or hidden, what plays
// in it pauses, and it goes on once the player is exposed again. Without an id it shows only its
// background.
class VimeoPlayer final : public QWidget {
    Q_OBJECT
public:
    VimeoPlayer(QUrl playerOrigin, VimeoPlayerSettings settings, WebEnvironment environment = WebEnvironment::Popup,
        QWidget* parent = nullptr);

    // Shows the video `id` (now when exposed, else once exposed); empty: no video.
    void setVideoId(const QString& id);
    QString videoId() const { return m_videoId; }
    const VimeoPlayerSettings& settings() const { return m_settings; }

    // The player page of `id` on `playerOrigin`: /video/<id> with the settings as its query; an
    // empty address for an id that is no single path segment.
    static QUrl playerUrl(const QUrl& playerOrigin, const QString& id, const VimeoPlayerSettings& settings);

    // The page loaded last; empty until the player was first exposed with an id.
    QUrl loadedUrl() const { return m_loadedUrl; }
    bool isExposed() const;
    // The engine view; nullptr when the web engine could not be loaded.
    WebView* view() const;

    // The player shows controls of its own, its full-screen button among them.
    bool hasFullScreenControl() const { return m_settings.showControls && view(); }
    // Leaves the player page's full screen (its button shows "full screen" again).
    void exitFullScreen();

    // What the player runs in its page when it is covered and when it is exposed again.
    static const QString pauseScript;
    static const QString resumeScript;

Q_SIGNALS:
    // The player's exposure changed and it paused or went on (or loaded its first page).
    void exposureApplied(bool exposed);
    // The player page's own full-screen button went into full screen (true) or out of it. Its
    // full screen fills the view; how big the view then is, is the owner's to say.
    void fullScreenChanged(bool fullScreen);

private:
    void apply(bool exposed);
    void loadCurrent();

    QUrl m_origin;
    VimeoPlayerSettings m_settings;
    WebViewFrame* m_frame = nullptr;
    ExposureWatch* m_watch = nullptr;
    QString m_videoId;
    QUrl m_loadedUrl;
    bool m_paused = false;
};

}
