/*
 * Plays a YouTube video in a page that the app writes itself: pageHtml() builds the page around
 * the video's settings, and the constructor serves it under the page address. Orders go down
 * through command(), which calls a method of the page's window.__player object. Reports come back
 * through the registered script handlers to onScriptHandler(), which turns them into position,
 * duration, state and signals. Position and duration are therefore the last values reported, sent
 * every 500 ms while the video plays. An order given before the page's script has run has no
 * effect.
 */
#include "platform/widgets/youtube_player.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/ui/focus_traversal.h"
#include "platform/widgets/page_from_text.h"
#include "platform/widgets/player_page_parts.h"
#include "platform/widgets/web_page_text.h"
#include "platform/widgets/web_view_frame.h"

Q_LOGGING_CATEGORY(lcYoutubePlayer, "velmora.platform.youtube")

namespace platform {

namespace {

// What the page calls over the view's script bridge.
const QString kReady = QStringLiteral("playerReady");
// The kScript text spells these names out again in its callApp() calls, so both places must change
// together. Arguments go by position; here they are the state number, the position and the
// duration, the times in seconds.
const QString kState = QStringLiteral("playerState");
// Carries the position and the duration, and is sent only in the playing state.
const QString kTime = QStringLiteral("playerTime");
// Carries one boolean, the state after the user pressed the page's button.
const QString kFullScreen = QStringLiteral("playerFullScreen");
// Carries the player's error code as text, or "api" when the interface script could not be loaded.
const QString kError = QStringLiteral("playerError");

// The link forms that carry a video id, the id being the 11 characters after the form's start.
const QList<QRegularExpression>& idForms()
{
    // This is the only capturing group in each form, the others being written (?:...), so the id
    // is capture 1 whichever form matches.
    static const QString id = QStringLiteral("([A-Za-z0-9_-]{11})");
    // Built once, on first use. The watch form lets other parameters stand before v=, so
    // watch?list=x&v=abcdefghijk gives abcdefghijk, but it does not look past a # sign. No form is
    // tied to the end of the text, so whatever follows the id is ignored.
    static const QList<QRegularExpression> forms {
        QRegularExpression(
            QStringLiteral("^https://(?:www\\.|m\\.|music\\.)?youtube\\.com/watch\\?(?:[^#]*&)?v=") + id),
        QRegularExpression(QStringLiteral("^https://(?:www\\.|m\\.)?youtube\\.com/shorts/") + id),
        QRegularExpression(QStringLiteral("^https://(?:www\\.|m\\.)?youtube(?:-nocookie)?\\.com/embed/") + id),
        QRegularExpression(QStringLiteral("^https://youtu\\.be/") + id),
    };
    return forms;
}

// No z-index is set, so the layers stack in document order: the video, the shield that takes the
// pointer from it, the cover, then the bar. The cover lets the pointer through, and so does the
// bar until it has the class "shown", which keeps a faded button from being pressed. The handle is
// 12 px wide with a margin of -6 px, so its left percentage places its centre.
const QString kStyle = QStringLiteral(R"(<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; background: #000; overflow: hidden;
  font-family: Arial, sans-serif; user-select: none; }
#wrap { position: fixed; inset: 0; background: #000; overflow: hidden; }
#player, #wrap iframe { position: absolute; inset: 0; width: 100%; height: 100%; border: 0; display: block; }
#shield { position: absolute; inset: 0; }
#cover { position: absolute; inset: 0; background: #000 center / cover no-repeat; display: flex;
  align-items: center; justify-content: center; pointer-events: none; transition: opacity 0.25s; }
#cover.hidden { opacity: 0; }
#message { display: none; color: #fff; font-size: 14px; padding: 8px 14px; border-radius: 4px;
  background: rgba(0, 0, 0, 0.7); }
#bar { position: absolute; left: 0; right: 0; bottom: 0; display: flex; align-items: center; gap: 10px;
  padding: 8px 12px; background: linear-gradient(to top, rgba(0, 0, 0, 0.7), rgba(0, 0, 0, 0));
  opacity: 0; pointer-events: none; transition: opacity 0.3s; }
#bar.shown { opacity: 1; pointer-events: auto; }
#bar button { background: none; border: 0; padding: 0; width: 28px; height: 28px; cursor: pointer;
  display: flex; align-items: center; justify-content: center; }
#bar svg { width: 24px; height: 24px; fill: #fff; }
#time { color: #fff; font-size: 12px; white-space: nowrap; }
#progress { position: relative; flex: 1; height: 16px; cursor: pointer; touch-action: none; }
#track, #played { position: absolute; left: 0; top: 6px; height: 4px; border-radius: 2px; }
#track { right: 0; background: rgba(255, 255, 255, 0.35); }
#played { width: 0; background: #f00; }
#handle { position: absolute; top: 2px; left: 0; width: 12px; height: 12px; margin-left: -6px;
  border-radius: 50%; background: #f00; }
</style>)");

// The buttons are empty because the script's paint() puts in the glyph that fits the state. During
// a drag paint() keeps the fraction under the pointer instead of the playback position, and the
// seek comes only on release: a fraction of 0.25 in a 200 s video seeks to 50 s. The ids are
// looked up by the script and styled by kStyle, so they must stay the same in all three texts.
const QString kControls = QStringLiteral(R"(<div id="bar">
<button id="playBtn" type="button" title="Play"></button>
<div id="progress"><div id="track"></div><div id="played"></div><div id="handle"></div></div>
<span id="time">0:00 / 0:00</span>
<button id="fullBtn" type="button" title="Full screen"></button>
</div>)");

// %1 the settings as a string of JSON, %2 the glyphs (an object of their markup by name), %3 the
// call to the app.
const QString kScript = QStringLiteral(R"JS((function () {
  var config = JSON.parse(%1);
  var ICONS = %2;
  function byId(id) { return document.getElementById(id); }
  var cover = byId('cover'), message = byId('message'), shield = byId('shield'), bar = byId('bar');
  var playBtn = byId('playBtn'), fullBtn = byId('fullBtn'), timeText = byId('time');
  var progress = byId('progress'), played = byId('played'), handle = byId('handle');
  var player = null, state = -1, fullScreen = false, dragging = false, fraction = 0, hideTimer = 0;

  %3
  function attempt(f, fallback) {
    try { return f(); } catch (e) { return fallback; }
  }
  function now() { return attempt(function () { return Number(player.getCurrentTime()) || 0; }, 0); }
  function length() { return attempt(function () { return Number(player.getDuration()) || 0; }, 0); }
  function playing() { return state === 1 || state === 3; }
  function clock(seconds) {
    var s = Math.max(0, Math.floor(seconds)), rest = s % 60;
    return Math.floor(s / 60) + ':' + (rest < 10 ? '0' : '') + rest;
  }
  function setCover(shown) {
    if (config.poster) cover.style.backgroundImage = 'url("' + config.poster + '")';
    cover.classList.toggle('hidden', !shown);
  }
  function paint() {
    if (!bar) return;
    var total = length();
    if (!dragging) fraction = total ? Math.min(1, now() / total) : 0;
    played.style.width = (fraction * 100) + '%';
    handle.style.left = (fraction * 100) + '%';
    timeText.textContent = clock(dragging ? fraction * total : now()) + ' / ' + clock(total);
    playBtn.innerHTML = playing() ? ICONS.pause : (state === 0 ? ICONS.replay : ICONS.play);
    fullBtn.innerHTML = fullScreen ? ICONS.exit : ICONS.full;
  }
  // The controls show while the pointer moves and fade out a while after it stopped, while the
  // video plays; otherwise they stay.
  function showControls() {
    if (!bar) return;
    bar.classList.add('shown');
    clearTimeout(hideTimer);
    if (playing())
      hideTimer = setTimeout(function () { if (!dragging) bar.classList.remove('shown'); }, config.fadeMs);
  }

  var commands = {
    play: function () { attempt(function () { player.playVideo(); }); },
    pause: function () { attempt(function () { player.pauseVideo(); }); },
    seekTo: function (seconds) { attempt(function () { player.seekTo(seconds, true); }); paint(); },
    setFullScreen: function (on) { fullScreen = !!on; paint(); }
  };
  window.__player = commands;

  if (bar) {
    document.addEventListener('pointermove', showControls);
    shield.addEventListener('click', showControls);
    playBtn.addEventListener('click', function () {
      if (!player) return;
      if (playing()) {
        commands.pause();
      } else {
        if (state === 0) commands.seekTo(0);
        commands.play();
      }
      showControls();
    });
    fullBtn.addEventListener('click', function () {
      fullScreen = !fullScreen;
      paint();
      showControls();
      callApp('playerFullScreen', [fullScreen]);
    });
    var fractionAt = function (event) {
      var r = progress.getBoundingClientRect();
      return r.width ? Math.max(0, Math.min(1, (event.clientX - r.left) / r.width)) : 0;
    };
    progress.addEventListener('pointerdown', function (event) {
      dragging = true;
      fraction = fractionAt(event);
      attempt(function () { progress.setPointerCapture(event.pointerId); });
      paint();
    });
    progress.addEventListener('pointermove', function (event) {
      if (!dragging) return;
      fraction = fractionAt(event);
      paint();
    });
    progress.addEventListener('pointerup', function () {
      if (!dragging) return;
      dragging = false;
      var total = length();
      if (total) commands.seekTo(fraction * total);
      showControls();
    });
    progress.addEventListener('pointercancel', function () { dragging = false; paint(); });
  }
  // A double click on the video does nothing (the site's own would go full screen).
  shield.addEventListener('dblclick', function (event) { event.preventDefault(); event.stopPropagation(); });

  setInterval(function () {
    if (!player) return;
    paint();
    if (state === 1) callApp('playerTime', [now(), length()]);
  }, 500);

  function fail(code) {
    setCover(true);
    message.style.display = 'block';
    callApp('playerError', [String(code)]);
  }

  window.onYouTubeIframeAPIReady = function () {
    player = new YT.Player('player', {
      videoId: config.id,
      playerVars: {
        autoplay: config.autoplay ? 1 : 0, mute: config.mute ? 1 : 0, controls: 0, start: config.start,
        cc_load_policy: config.captions ? 1 : 0, cc_lang_pref: config.captionLanguage, rel: 0,
        modestbranding: 1, playsinline: 1, fs: 0, disablekb: 1, iv_load_policy: 3, enablejsapi: 1,
        origin: window.location.origin, widget_referrer: window.location.href
      },
      events: {
        onReady: function () {
          attempt(function () { if (config.mute) player.mute(); else player.unMute(); });
          if (config.autoplay) commands.play();
          paint();
          showControls();
          callApp('playerReady', [length()]);
        },
        onStateChange: function (event) {
          state = event.data;
          if (state === 1) setCover(false);
          if (state === 0) {
            if (config.loop) {
              commands.seekTo(0);
              commands.play();
            } else {
              setCover(true);
            }
          }
          paint();
          showControls();
          callApp('playerState', [state, now(), length()]);
        },
        onError: function (event) { fail(event.data); }
      }
    });
  };

  setCover(true);
  paint();
  var api = document.createElement('script');
  api.src = config.api;
  api.onerror = function () { fail('api'); };
  document.head.appendChild(api);
})();
)JS");

}

YoutubePlayer::YoutubePlayer(QString videoId, YoutubePlayerFlags flags, YoutubePlayerSources sources,
    WebEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_videoId(std::move(videoId))
    , m_flags(std::move(flags))
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("youtubePlayer"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#youtubePlayer { background: #000; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new WebViewFrame(environment, this);
    layout->addWidget(m_frame);
    // Tab passes the video by: its page shows no focus mark and would keep Tab to itself.
    ReadingOrderFocus::skipInTabOrder(this);
    WebView* page = m_frame->view();
    // Without an engine view the frame shows its text instead. The player's other methods stay
    // callable, since command() and onScriptHandler() both test for the view.
    if (!page)
        return;

    WebViewSettings settings;
    // Set even when the autoPlay flag is off, because play() called by the app is no user gesture
    // in the page either.
    settings.autoplayWithoutGesture = true;
    settings.scriptsCanOpenWindows = false;
    settings.errorPage = false;
    page->setSettings(settings);
    page->setZoomFixed(true);
    // Registered and connected before the page is served, so that its first reports find a
    // receiver.
    for (const QString& name : { kReady, kState, kTime, kFullScreen, kError })
        page->registerScriptHandler(name);
    connect(page, &WebView::scriptHandlerCalled, this, &YoutubePlayer::onScriptHandler);
    connect(page, &WebView::consoleMessage, this, [](WebConsoleLevel, const QString& message, int, const QString&) {
        qCDebug(lcYoutubePlayer).noquote() << "page:" << message;
    });

    // The page stays ours: the video site's frame may go where it likes, the page itself nowhere
    // but its own address.
    servePageFromText(page, pageHtml(m_videoId, m_flags, m_sources), m_sources.pageAddress,
        m_sources.pageAddress.toString(QUrl::FullyEncoded),
        [](const WebNavigation& navigation) { return !navigation.isMainFrame; });
}

// The view can still be reached here: it sits in a child widget, and QWidget's destructor deletes
// the children only after this body has run.
YoutubePlayer::~YoutubePlayer()
{
    // The sound stops with the player, not when the view's page goes some time later.
    if (m_ready)
        pause();
}

std::optional<QString> YoutubePlayer::convertUrlToId(const QString& link)
{
    // A text of exactly 11 characters without "http" is taken as an id as it stands; its
    // characters are not checked further. The length is measured before trimming, so this holds
    // only for an id without spaces round it.
    if (link.size() == 11 && !link.contains(QStringLiteral("http")))
        return link;
    const QString text = link.trimmed();
    for (const QRegularExpression& form : idForms()) {
        const QRegularExpressionMatch match = form.match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

// In the page, the script first shows the cover and then adds a script element for the interface
// address. Once loaded, that script calls onYouTubeIframeAPIReady, which creates the player in the
// #player element. State 1 hides the cover; state 0, the end, either seeks to 0 and plays again
// when loop is on or brings the cover back. An error also brings it back, with the message on it.
QString YoutubePlayer::pageHtml(
    const QString& videoId, const YoutubePlayerFlags& flags, const YoutubePlayerSources& sources)
{
    // The keys are the names that kScript reads from its config object; a key renamed here alone
    // would be undefined there.
    const QJsonObject config {
        { QStringLiteral("id"), videoId },
        { QStringLiteral("autoplay"), flags.autoPlay },
        { QStringLiteral("mute"), flags.mute },
        { QStringLiteral("loop"), flags.loop },
        { QStringLiteral("captions"), flags.enableCaption },
        { QStringLiteral("captionLanguage"), flags.captionLanguage },
        { QStringLiteral("start"), flags.startAt },
        { QStringLiteral("fadeMs"), controlsFadeMs },
        { QStringLiteral("api"), sources.interfaceScript.toString(QUrl::FullyEncoded) },
        { QStringLiteral("poster"), sources.poster.toString(QUrl::FullyEncoded) },
    };
    const QString json = QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
    // The order of the elements matters twice: it sets which layer lies on top, and the script
    // comes last because it looks the elements up as soon as it runs.
    return QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<meta name=\"referrer\" content=\"strict-origin-when-cross-origin\">\n")
        + kStyle + QStringLiteral("</head><body>\n<div id=\"wrap\"><div id=\"player\"></div><div id=\"shield\"></div>")
        + QStringLiteral("<div id=\"cover\"><div id=\"message\">") + failedText.toHtmlEscaped()
        + QStringLiteral("</div></div>") + (flags.hideControls ? QString() : kControls)
        + QStringLiteral("</div>\n<script>\n")
        + kScript.arg(scriptStringLiteral(json),
            playerGlyphsLiteral({ QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("replay"),
                QStringLiteral("full"), QStringLiteral("exit") }),
            appBridgeCallFunction())
        + QStringLiteral("</script>\n</body></html>\n");
}

WebView* YoutubePlayer::view() const
{
    return m_frame->view();
}

void YoutubePlayer::play()
{
    command(QStringLiteral("play()"));
}

void YoutubePlayer::pause()
{
    command(QStringLiteral("pause()"));
}

PlaybackGate::Player YoutubePlayer::gateControls()
{
    // The gate may outlive the player.
    const QPointer<YoutubePlayer> self(this);
    // The three functions tell whether it plays, pause it and play it, in that order. Buffering
    // counts as playing, so a video about to start can be paused too. Once the player is gone, the
    // first gives false and the others do nothing.
    return { [self] { return self && (self->m_state == State::Playing || self->m_state == State::Buffering); },
        [self] {
            if (self)
                self->pause();
        },
        [self] {
            if (self)
                self->play();
        } };
}

void YoutubePlayer::seekTo(double seconds)
{
    // The number is written with a decimal point whatever the locale, so 90.5 becomes
    // seekTo(90.5), which the page can read. m_position stays as it is until the page's next
    // report.
    command(QStringLiteral("seekTo(%1)").arg(seconds));
}

void YoutubePlayer::setFullScreen(bool fullScreen)
{
    // Emits no signal, and the page's setFullScreen only repaints its button without reporting
    // back, so an owner may call this from a fullScreenChanged handler without starting a loop.
    m_fullScreen = fullScreen;
    command(fullScreen ? QStringLiteral("setFullScreen(true)") : QStringLiteral("setFullScreen(false)"));
}

void YoutubePlayer::command(const QString& script)
{
    // The test for window.__player makes the statement do nothing while the page's script has not
    // run yet. The text is inserted as it is, so callers pass fixed calls or a formatted number:
    // "play()" becomes window.__player && window.__player.play();
    if (WebView* page = view())
        page->runPageScript(QStringLiteral("window.__player && window.__player.") + script + u';');
}

void YoutubePlayer::setState(State state)
{
    // The page may report the same state more than once; only a change is passed on.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void YoutubePlayer::onScriptHandler(const QString& name, const QVariantList& arguments)
{
    // Only our own page speaks to the player.
    const WebView* page = view();
    // A call that arrives while the view is at another address is dropped. Comparing the start of
    // the address lets a query or fragment after it still count as the page.
    if (!page
        || !page->url().toString(QUrl::FullyEncoded).startsWith(m_sources.pageAddress.toString(QUrl::FullyEncoded)))
        return;
    // A missing argument reads as 0, so a short call cannot index past the end of the list.
    const auto number
        = [&arguments](int index) { return index < arguments.size() ? arguments.at(index).toDouble() : 0.0; };
    if (name == kReady) {
        m_duration = number(0);
        // The duration is taken from each report, but ready() is emitted once in the player's
        // lifetime, even if the page loads again.
        if (!m_ready) {
            m_ready = true;
            Q_EMIT ready();
        }
    } else if (name == kState) {
        // The times are stored before setState() emits, so a stateChanged handler reads the values
        // that belong to the new state.
        m_position = number(1);
        m_duration = number(2);
        const int code = arguments.isEmpty() ? int(State::Unknown) : arguments.first().toInt();
        // The page's number is cast straight to State, so the enum's values must equal the numbers
        // the page sends. A number outside the listed cases leaves the state as it was.
        switch (State(code)) {
        case State::Unstarted:
        case State::Ended:
        case State::Playing:
        case State::Paused:
        case State::Buffering:
        case State::Cued:
            setState(State(code));
            break;
        default:
            break;
        }
    } else if (name == kTime) {
        // No signal goes with the time; whoever shows it has to read the stored values.
        m_position = number(0);
        m_duration = number(1);
    } else if (name == kFullScreen) {
        const bool on = !arguments.isEmpty() && arguments.first().toBool();
        // A report that matches what setFullScreen() already stored is no change and emits
        // nothing.
        if (on == m_fullScreen)
            return;
        m_fullScreen = on;
        Q_EMIT fullScreenChanged(on);
        if (on)
            Q_EMIT fullScreenEntered();
    } else if (name == kError) {
        // Only the failure text is stored here; m_state and m_ready keep their values, so a failed
        // video can still count as ready.
        m_failure = arguments.isEmpty() ? QStringLiteral("unknown") : arguments.first().toString();
        qCDebug(lcYoutubePlayer).noquote() << "video" << m_videoId << "could not be played:" << m_failure;
        Q_EMIT failed(m_failure);
    }
}

}
