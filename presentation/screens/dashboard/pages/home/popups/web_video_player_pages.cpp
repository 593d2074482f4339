// The two pages the web video player serves under the local player address: the frame page of a
// video site's embed address and the YouTube page with its own cover, controls and start protocol.
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/widgets/web_page_text.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"

using namespace Qt::StringLiterals;

namespace {

// Only a connection hint of the YouTube page (the player's own requests go there).
const QString kGoogleHost = u"www.google.com"_s;

const QString kHead = uR"(<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="strict-origin-when-cross-origin">)"_s;

// The origin of a service address, for a connection hint.
QString originOf(const QString& address)
{
    const QUrl url(address);
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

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

// The player's glyphs as shapes of their own: a font's symbols and emoji are not on every desktop
// (the speakers draw as empty boxes without an emoji font). Each names itself in data-glyph.
QString glyph(const QString& name, const QString& path)
{
    return uR"(<svg data-glyph="%1" viewBox="0 0 24 24" aria-hidden="true"><path d="%2"/></svg>)"_s.arg(name, path);
}

const QString kPauseGlyph = glyph(u"pause"_s, u"M6 19h4V5H6v14zm8-14v14h4V5h-4z"_s);
const QString kPlayGlyph = glyph(u"play"_s, u"M8 5v14l11-7z"_s);
const QString kReplayGlyph = glyph(u"replay"_s,
    u"M12 5V1L7 6l5 5V7c3.31 0 6 2.69 6 6s-2.69 6-6 6-6-2.69-6-6H4c0 4.42 3.58 8 8 8s8-3.58 8-8-3.58-8-8-8z"_s);
const QString kSpeakerGlyph = glyph(u"speaker"_s,
    u"M3 9v6h4l5 5V4L7 9H3zm13.5 3c0-1.77-1.02-3.29-2.5-4.03v8.05c1.48-.73 2.5-2.25 2.5-4.02zM14 3.23v2.06"
    "c2.89.86 5 3.54 5 6.71s-2.11 5.85-5 6.71v2.06c4.01-.91 7-4.49 7-8.77s-2.99-7.86-7-8.77z"_s);
const QString kMutedGlyph = glyph(u"muted"_s,
    u"M16.5 12c0-1.77-1.02-3.29-2.5-4.03v2.21l2.45 2.45c.03-.2.05-.41.05-.63zm2.5 0c0 .94-.2 1.82-.54 2.64l1.51 1.51"
    "C20.63 14.91 21 13.5 21 12c0-4.28-2.99-7.86-7-8.77v2.06c2.89.86 5 3.54 5 6.71zM4.27 3L3 4.27 7.73 9H3v6h4l5 5"
    "v-6.73l4.25 4.25c-.67.52-1.42.93-2.25 1.18v2.06c1.38-.31 2.63-.95 3.69-1.81L19.73 21 21 19.73l-9-9L4.27 3z"
    "M12 4L9.91 6.09 12 8.18V4z"_s);

QString playerBody()
{
    return uR"(<div id="wrap">
<div id="frameBox"><div id="player"></div></div>
<div id="shield"></div>
<div id="cover"><div id="big"></div></div>
<div id="bar"><button id="playBtn" type="button">%1</button><input id="seek" type="range" min="0" max="1000" value="0"><button id="muteBtn" type="button">%2</button></div>
</div>)"_s.arg(kPauseGlyph, kSpeakerGlyph);
}

// The page's script; %1 the id, %2 the interface script's address, %3 the poster's address, %4 the
// glyphs (an object of their markup by name), each as a script literal.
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

  function callApp(name, args) {
    try {
      if (window.appBridge && window.appBridge.callHandler)
        window.appBridge.callHandler.apply(window.appBridge, [name].concat(args));
    } catch (e) {}
  }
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

QString WebVideoPlayer::embedHtml(const QString& embedUrl)
{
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
    const QString hints = u"<link rel=\"preconnect\" href=\"%1\">\n<link rel=\"preconnect\" href=\"%2\">\n"
                          u"<link rel=\"preconnect\" href=\"%3\">"_s.arg(
                              platform::htmlAttributeEscaped(originOf(youtubeServiceAddress(u"/"_s))),
                              platform::htmlAttributeEscaped(originOf(youtubeThumbnailAddress(youtubeId))),
                              platform::htmlAttributeEscaped(originOf(serviceAddress(kGoogleHost, u"/"_s))));
    return u"<!doctype html>\n<html><head>"_s + kHead + u'\n' + hints + u'\n' + kPlayerStyle + u"</head><body>\n"_s
        + playerBody() + u"\n<script>\n"_s + script(youtubeId) + u"</script>\n</body></html>\n"_s;
}

QString WebVideoPlayer::script(const QString& youtubeId)
{
    const QJsonObject glyphs { { u"pause"_s, kPauseGlyph }, { u"play"_s, kPlayGlyph }, { u"replay"_s, kReplayGlyph },
        { u"speaker"_s, kSpeakerGlyph }, { u"muted"_s, kMutedGlyph } };
    return kPlayerScript.arg(platform::scriptStringLiteral(youtubeId),
        platform::scriptStringLiteral(youtubeServiceAddress(u"/iframe_api"_s)),
        platform::scriptStringLiteral(youtubeThumbnailAddress(youtubeId)),
        QString::fromUtf8(QJsonDocument(glyphs).toJson(QJsonDocument::Compact)));
}

QString WebVideoPlayer::watchAddress(const QString& youtubeId)
{
    return youtubeServiceAddress(u"/watch?v="_s + QString::fromLatin1(QUrl::toPercentEncoding(youtubeId)));
}
