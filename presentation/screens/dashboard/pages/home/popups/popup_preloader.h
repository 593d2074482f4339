#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

#include "platform/ui/shared_result.h"
#include "presentation/screens/dashboard/pages/home/popups/resolved_video.h"

class NativePreload;

namespace platform {
class WebView;
}

// What the popups prepare ahead of display, kept for the players that show them later: the
// resolutions of video links, media files opened paused, and one hidden web view that has the web
// engine (and, for a YouTube video, its page) warm. Everything runs on the UI thread.
class PopupPreloader {
public:
    PopupPreloader() = delete;

    // The resolution of `link` (trimmed): the one running or done for it, else a new one. A link
    // resolved as a page is resolved anew by the next call, so that a page that gains a video
    // later is seen; every other result is kept.
    static platform::SharedResult<ResolvedVideo> resolve(const QString& link);
    // The finished resolution of `link` (trimmed), if any.
    static std::optional<ResolvedVideo> resolvedNow(const QString& link);

    // Prepares the video of a popup unless its preparation runs: resolved (waiting at most
    // waitMs()), then a media file opened paused until its first picture, or the web engine warmed.
    static void prepareVideo(const QString& link);
    static bool isPreparing(const QString& link);

    // Creates the hidden warm view for `video` unless one exists: YouTube's page primed in it for a
    // YouTube video, a blank page for any other kind (which only starts the engine).
    static void warmUp(const ResolvedVideo& video);
    // Disposes of the warm view, if there is one; called once a visible web player has its page,
    // so that the two coexist only until then, and when the popups have all been shown.
    static void releaseWarmWebView();
    // The warm view; nullptr when there is none.
    static platform::WebView* warmView();

    // The longest wait for a resolution or a media file's first picture, milliseconds (a build
    // setting).
    static int waitMs();

    // The open media of `address`: the prepared one, or a new one (opened now) when none is.
    static std::shared_ptr<NativePreload> nativeFor(const QString& address);
    // The player that used `media` is gone: the entry goes when it holds that same record, and
    // the record is disposed.
    static void releaseNative(const QString& address, const std::shared_ptr<NativePreload>& media);
    // The prepared media, by address.
    static const QHash<QString, std::shared_ptr<NativePreload>>& native();

    // The end of a signed-in session: nothing prepared for one student stays open for the next.
    // Media that no player shows are disposed (a player on screen disposes its own when it goes),
    // the warm view goes, and the resolutions are forgotten; work still running keeps nothing it
    // finds later.
    static void clear();
};
