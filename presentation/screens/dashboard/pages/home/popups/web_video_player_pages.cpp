// The two pages the web video player serves under the local player address: the frame page of a
// video site's embed address and the YouTube page with its own cover, controls and start protocol.
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"

#include "platform/widgets/player_page_parts.h"
#include "platform/widgets/web_page_text.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"

using namespace Qt::StringLiterals;

namespace {

// Only a connection hint of the YouTube page (the player's own requests go there).
const QString kGoogleHost = u"www.google.com"_s;

// Shared by both pages. The referrer policy lets other sites see the page's origin but not its
// path, and sends nothing when going from HTTPS to HTTP.
const QString kHead = uR"(<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="strict-origin-when-cross-origin">)"_s;

// The origin of a service address, for a connection hint.
QString originOf(const QString& address)
{
    // An address with the path /vi/abc and the query x=1 keeps only its scheme, host and port,
    // which is all a connection hint needs.
    const QUrl url(address);
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// The frame box reaches 72 px past the wrap at top and bottom, and the wrap cuts that off: in a
// wrap 400 high the player is 544 high and its outer strips are out of sight. The transparent
// shield lies over the frame, so clicks reach the script's toggle() and not the embedded player.
// The cover lets clicks through until it has the class "shown", and the big button stays
// undisplayed until showCover() gives it a glyph.
const QString kPlayerStyle = uR"(<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; background: #000; overflow: hidden;
  font-family: Arial, sans-serif; }
#wrap { position: fixed; inset: 0; background: #000; overflow: hidden; }
#frameBox { position: absolute; left: 0; right: 0; top: -72px; bottom: -72px; }
#frameBox iframe, #player { width: 100%; height: 100%; border: 0; display: block; }
#shield { position: absolute; inset: 0; background: transparent; }
#cover { position: absolute; inset: 0; background: #000 center / cover no-repeat; display: flex;
  align-items: center; justify-content: center; opacity: 0; pointer-events: none;
  transition: opacity 0.25s; }
#cover.shown { opacity: 1; pointer-events: auto; }
#big { display: none; width: 68px; height: 68px; border-radius: 50%; box-sizing: border-box;
  background: rgba(0, 0, 0, 0.55); border: 2px solid #fff; color: #fff; font-size: 28px;
  align-items: center; justify-content: center; cursor: pointer; }
#big svg { width: 28px; height: 28px; fill: #fff; display: block; }
#bar { position: absolute; left: 0; right: 0; bottom: 0; display: flex; align-items: center; gap: 10px;
  padding: 10px 12px; background: linear-gradient(to top, rgba(0, 0, 0, 0.7), rgba(0, 0, 0, 0));
  opacity: 0; transition: opacity 0.2s; }
#wrap:hover #bar { opacity: 1; }
#bar button { background: none; border: 0; padding: 0; color: #fff; font-size: 18px; width: 28px;
  height: 28px; cursor: pointer; font-family: Arial, sans-serif; display: flex; align-items: center;
  justify-content: center; }
#bar button svg { width: 18px; height: 18px; fill: #fff; display: block; }
#seek { flex: 1; accent-color: #fff; }
</style>)"_s;

// The style and the script find these elements by id, so an id must change in all three places.
// Document order is also the stacking order: frame, shield, cover, bar. The bar comes last and so
// stays usable while the cover is shown.
QString playerBody()
{
    // The seek range counts thousandths of the duration: in a video of 200 seconds, letting go at
    // 250 seeks to 50 seconds, and at 50 seconds the half-second timer writes 250 back. The timer
    // leaves the slider alone from the first input event until change, or it would pull the handle
    // away from the user. A duration of 0, as before the video is known, is skipped on both ways
    // and never divided by.
    return uR"(<div id="wrap">
<div id="frameBox"><div id="player"></div></div>
<div id="shield"></div>
<div id="cover"><div id="big"></div></div>
<div id="bar"><button id="playBtn" type="button">%1</button><input id="seek" type="range" min="0" max="1000" value="0"><button id="muteBtn" type="button">%2</button></div>
</div>)"_s.arg(platform::playerGlyph(u"pause"_s), platform::playerGlyph(u"speaker"_s));
}

// The page's script; %1 the id, %2 the interface script's address, %3 the poster's address, %4 the
// glyphs (an object of their markup by name), each as a script literal; %5 the call to the app.
const QString kPlayerScript = uR"JS((function () {
  var videoId = %1;
  var apiAddress = %2;
  var posterAddress = %3;
  var GLYPHS = %4;
  var PAUSE = GLYPHS.pause, PLAY = GLYPHS.play, REPLAY = GLYPHS.replay;
  var SPEAKER = GLYPHS.speaker, MUTED = GLYPHS.muted;
  var player = null;
  var dragging = false, primed = false, revealed = false, notified = false;
  var cover = document.getElementById('cover');
  var big = document.getElementById('big');
  var playBtn = document.getElementById('playBtn');
  var muteBtn = document.getElementById('muteBtn');
  var seek = document.getElementById('seek');
  var shield = document.getElementById('shield');

  %5
  function reportFailure(code) { callApp('ytError', [String(code)]); }
  function notifyShown() {
    if (notified) return;
    notified = true;
    callApp('ytShown', []);
  }
  function setPoster() { cover.style.backgroundImage = 'url("' + posterAddress + '")'; }
  function state() {
    try { return player.getPlayerState(); } catch (e) { return -1; }
  }
  function showCover(glyph) {
    setPoster();
    big.innerHTML = glyph;
    big.style.display = 'flex';
    cover.classList.add('shown');
  }
  function hideCover() { cover.classList.remove('shown'); }
  function attempt(f) {
    try { f(); } catch (e) {}
  }

  function toggle() {
    if (!player || !revealed) return;
    if (state() === 1) {
      attempt(function () { player.pauseVideo(); });
      return;
    }
    if (state() === 0) attempt(function () { player.seekTo(0, true); });
    attempt(function () { player.playVideo(); });
  }
  shield.addEventListener('click', toggle);
  // The cover waits for a click to start the video: over a video that plays all the same, a click
  // only takes it away.
  cover.addEventListener('click', function () {
    if (!player || !revealed) return;
    if (state() === 1) {
      hideCover();
      return;
    }
    toggle();
  });
  playBtn.addEventListener('click', toggle);

  muteBtn.addEventListener('click', function () {
    if (!player) return;
    if (player.isMuted()) {
      player.unMute();
      muteBtn.innerHTML = SPEAKER;
    } else {
      player.mute();
      muteBtn.innerHTML = MUTED;
    }
  });

  seek.addEventListener('input', function () { dragging = true; });
  seek.addEventListener('change', function () {
    var duration = 0;
    attempt(function () { duration = player ? player.getDuration() : 0; });
    if (duration) attempt(function () { player.seekTo(seek.value / 1000 * duration, true); });
    dragging = false;
  });
  setInterval(function () {
    if (!player || dragging) return;
    var duration = 0, time = 0;
    attempt(function () { duration = player.getDuration(); time = player.getCurrentTime(); });
    if (duration) seek.value = Math.round(time / duration * 1000);
  }, 500);

  function startPlayback() {
    attempt(function () { player.unMute(); });
    muteBtn.innerHTML = SPEAKER;
    attempt(function () { player.playVideo(); });
    setTimeout(function () {
      var s = state();
      if (s === 1 || s === 3) return;
      // Sound refused without a click: muted playback is allowed.
      attempt(function () { player.mute(); });
      muteBtn.innerHTML = MUTED;
      attempt(function () { player.playVideo(); });
      setTimeout(stillStarting, 1500);
    }, 1200);
  }
  // The muted start's last look, at the player's state as it is now: a video that plays or is
  // still loading needs no cover (should it stop loading without playing, this looks again); one
  // that does neither waits for a click.
  function stillStarting() {
    var s = state();
    if (s === 1) return;
    if (s === 3) {
      setTimeout(stillStarting, 1500);
      return;
    }
    showCover(PLAY);
    notifyShown();
  }

  window.__start = function () {
    if (revealed) return;
    revealed = true;
    if (!player) return;
    if (primed) attempt(function () { player.seekTo(0, true); });
    startPlayback();
  };

  window.onYouTubeIframeAPIReady = function () {
    player = new YT.Player('player', {
      videoId: videoId,
      playerVars: {
        autoplay: 1, mute: 1, controls: 0, rel: 0, modestbranding: 1, playsinline: 1, fs: 0,
        disablekb: 1, iv_load_policy: 3, cc_load_policy: 0,
        origin: window.location.origin, widget_referrer: window.location.href
      },
      events: {
        onReady: function () {
          if (revealed) {
            startPlayback();
          } else {
            attempt(function () { player.mute(); });
            attempt(function () { player.playVideo(); });
          }
        },
        onStateChange: function (event) {
          if (event.data === 1) {
            if (!revealed && !primed) {
              primed = true;
              attempt(function () { player.pauseVideo(); });
              attempt(function () { player.seekTo(0, true); });
            } else if (!revealed) {
              attempt(function () { player.pauseVideo(); });
            } else {
              hideCover();
              playBtn.innerHTML = PAUSE;
              notifyShown();
            }
          } else if (event.data === 2) {
            // A pause told late (the priming's, after the start has played the video again) is
            // no pause any more: the cover comes only over a video that is paused now.
            if (!revealed || state() !== 2) return;
            showCover(PLAY);
            playBtn.innerHTML = PLAY;
          } else if (event.data === 0) {
            showCover(REPLAY);
            playBtn.innerHTML = PLAY;
          }
        },
        onError: function (event) {
          showCover('!');
          reportFailure(event.data);
        }
      }
    });
  };

  var api = document.createElement('script');
  api.src = apiAddress;
  api.onerror = function () { reportFailure('api'); };
  document.head.appendChild(api);
})();
)JS"_s;

}

// The address lands inside a quoted attribute, so it must be escaped: a bare quote in it would end
// the attribute and turn the rest into markup.
QString WebVideoPlayer::embedHtml(const QString& embedUrl)
{
    // A frame from another origin may start by itself or go full screen only if the page grants
    // it, hence the allow list. The frame is fixed to all four edges and fills the view.
    return u"<!doctype html>\n<html><head>"_s + kHead + uR"(
<style>html, body { margin: 0; padding: 0; width: 100%; height: 100%; background: #000; overflow: hidden; }
iframe { position: fixed; inset: 0; width: 100%; height: 100%; border: 0; }</style>
</head><body><iframe src=")"_s
        + platform::htmlAttributeEscaped(embedUrl)
        + uR"(" allowfullscreen allow="autoplay; fullscreen; encrypted-media; picture-in-picture; clipboard-write" referrerpolicy="strict-origin-when-cross-origin"></iframe></body></html>
)"_s;
}

QString WebVideoPlayer::playerHtml(const QString& youtubeId)
{
    // The neighbouring literals are joined before the suffix and arg() apply, so all three places
    // are filled. The hints let the browser open its connections early, before the script asks for
    // the player interface and the poster.
    const QString hints = u"<link rel=\"preconnect\" href=\"%1\">\n<link rel=\"preconnect\" href=\"%2\">\n"
                          u"<link rel=\"preconnect\" href=\"%3\">"_s.arg(
                              platform::htmlAttributeEscaped(originOf(youtubeServiceAddress(u"/"_s))),
                              platform::htmlAttributeEscaped(originOf(youtubeThumbnailAddress(youtubeId))),
                              platform::htmlAttributeEscaped(originOf(serviceAddress(kGoogleHost, u"/"_s))));
    // The script must come after the body: it looks its elements up as soon as it runs, and before
    // them it would get null and stop at the first addEventListener().
    return u"<!doctype html>\n<html><head>"_s + kHead + u'\n' + hints + u'\n' + kPlayerStyle + u"</head><body>\n"_s
        + playerBody() + u"\n<script>\n"_s + script(youtubeId) + u"</script>\n</body></html>\n"_s;
}

// The start has two sides that may come in either order. Once the interface script is there, the
// player begins muted, and its first playing state is paused and taken back to 0: it is primed.
// The app's call of window.__start() sets revealed, rewinds a primed player and plays with sound.
// If that call comes while there is no player yet, it only sets revealed, and onReady starts
// playback later. Until revealed is set, toggle() ignores clicks, and playing or paused states do
// not touch the cover.
QString WebVideoPlayer::script(const QString& youtubeId)
{
    // Each value goes in as a finished script literal, and arg() with five values replaces in one
    // pass, so a "%2" inside an id is not taken for a place. Sound gets 1200 ms; if the player is
    // then neither playing (1) nor buffering (3), it is muted and played again. stillStarting()
    // looks 1500 ms later, 2700 ms after the start, and repeats while it buffers. Any other state
    // but playing brings the cover, and ytShown goes out all the same, so the owner is not left
    // waiting for a click.
    return kPlayerScript.arg(platform::scriptStringLiteral(youtubeId),
        platform::scriptStringLiteral(youtubeServiceAddress(u"/iframe_api"_s)),
        platform::scriptStringLiteral(youtubeThumbnailAddress(youtubeId)),
        platform::playerGlyphsLiteral({ u"pause"_s, u"play"_s, u"replay"_s, u"speaker"_s, u"muted"_s }),
        platform::appBridgeCallFunction());
}

// This address is not loaded in the view; showFallback() hands it to the panel.
QString WebVideoPlayer::watchAddress(const QString& youtubeId)
{
    // Encoding keeps the id within its parameter: "a&b" becomes "a%26b" instead of starting a
    // second one. The encoded bytes are plain ASCII, so Latin-1 loses nothing.
    return youtubeServiceAddress(u"/watch?v="_s + QString::fromLatin1(QUrl::toPercentEncoding(youtubeId)));
}
