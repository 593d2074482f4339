/*
 * Checks how a popup's video link becomes a kind, a value and sometimes a poster, against local
 * stub servers instead of public sites. The classify, attrs and decode tables call the resolver's
 * static helpers directly, while the remaining tests go through resolveNow(), which drives the
 * asynchronous resolver to its end. init() builds two new stub servers with their routes before a
 * row runs, and cleanup() drops them after it. Since the ports are known only then, tables name
 * the servers by placeholders that expand() fills in. The resolver's limits and the captured log
 * outlive a row, so they are reset between rows.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrl>

#include <QCoroTask>

#include <memory>

#include "backend_stub.h"
#include "demo_backend.h"
#include "log_capture.h"
#include "scoped_env.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

using namespace Qt::StringLiterals;

namespace {

// Compared byte for byte with the header of the recorded requests, so it has to change together
// with the text the resolver sends.
const auto kUserAgent
    = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36"_ba;
// Expected as the Referer of the first request, final slash included. Its host is also the parent
// value in the Twitch rows of classify_data().
const auto kAppRoot = "https://app.portal.test/"_ba; // set for this test by its CMake entry
// A captured line must end with this text followed directly by the reason, so the final blank
// counts.
const auto kInspectFailed = u"POPUP: could not inspect video link: "_s;
constexpr int kNone = -1; // no result

// Wraps markup in a minimal document, so that a route states just the tags under test. The
// arguments go in unescaped: head lands after the title, body inside the body element.
QByteArray page(const QByteArray& head, const QByteArray& body = {})
{
    return "<!DOCTYPE html><html><head><title>t</title>" + head + "</head><body>" + body + "</body></html>";
}

// One HTML comment of 1024 * 1024 + 9 bytes, which holds no tag of its own. Put before a meta tag
// it pushes that tag beyond the part of the page that is read; put after the tag, it makes the
// page just as large but leaves the tag within reach.
QByteArray filler()
{
    return "<!-- " + QByteArray(1024 * 1024, 'x') + " -->";
}

// QCoro's waitFor() needs a result it can make empty.
QCoro::Task<std::optional<ResolvedVideo>> resolving(QString link)
{
    // The return wraps the awaited result in the optional. The link is a by-value parameter, so
    // the coroutine frame holds its own copy while the task is suspended.
    co_return co_await VideoSourceResolver::resolve(std::move(link));
}

// Blocks the test while waitFor() runs an event loop, in which network replies and timers still
// get their turn. The dereference needs no check, because resolving() returns a wrapped result and
// never an empty optional.
ResolvedVideo resolveNow(const QString& link)
{
    return *QCoro::waitFor(resolving(link));
}

}

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// without that ending. The table is filled before init() runs for its first row, so a _data slot
// must not touch the stubs. init() and cleanup() then surround each row, not just each function.
class TstVideoResolver final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void classify_data();
    void classify();
    void attrs_data();
    void attrs();
    void decode_data();
    void decode();

    void resolve_data();
    void resolve();
    void slowOrFailingServers_data();
    void slowOrFailingServers();
    void userAgentOnEveryRequestRefererOnTheFirst();
    void demoVideoPopupResolvesToItsClip();

private:
    QString expand(QString text) const;
    // Adds up both stubs because a redirect chain may cross from one to the other. The stubs are
    // new for each row, so the sum covers that row alone.
    int requestCount() const { return int(m_a->requests().size() + m_b->requests().size()); }

    // Null outside the span from init() to cleanup(), and therefore null while a table is being
    // filled.
    std::unique_ptr<BackendStub> m_a;
    std::unique_ptr<BackendStub> m_b; // another host for redirects that leave the first
};

void TstVideoResolver::initTestCase()
{
    // Done once for the whole run; init() then just empties what was captured.
    LogCapture::install();
}

// If a QVERIFY fails in here, Qt Test skips the test function for that row, so tests may rely on
// both stubs listening.
void TstVideoResolver::init()
{
    LogCapture::clear();
    // Empty braces give the default limits, so a row starts from the same state whatever ran
    // before it.
    VideoSourceResolver::setLimits({});
    m_a = std::make_unique<BackendStub>();
    m_b = std::make_unique<BackendStub>();
    // Both stubs must listen before the routes below are built, as several of them put origin(),
    // and with it the port, into a redirect or a page.
    QVERIFY(m_a->listenLocal() != 0);
    QVERIFY(m_b->listenLocal() != 0);
    BackendStub& a = *m_a;
    BackendStub& b = *m_b;

    a.serveHtml(u"/watch"_s, u"<p>a video</p>"_s);
    // With the YouTube domain set to the stub's host in resolve(), this target counts as a YouTube
    // address. The row expects 2 requests: this redirect and the watch page served above.
    a.serve(u"/redirect/youtube"_s, StubAnswer::redirect((a.origin() + u"/watch?v=dQw4w9WgXcQ"_s).toUtf8()));
    // A chain of 8 takes requests /eight/1 to /eight/8 and then the page, 9 in all, and succeeds.
    // The chain of 9 below also ends after 9 requests, but there the ninth answer is one redirect
    // too many and its target is not asked for.
    a.serveRedirectChain(u"/eight"_s, 8, u"/pages/og-file"_s);
    a.serveRedirectChain(u"/nine"_s, 9, u"/pages/og-file"_s);
    // Relative addresses must follow the latest host. From /cross/hop on the second stub,
    // "../pages/from-b" gives /pages/from-b there, and "clip.webm" in that page becomes
    // /pages/clip.webm, still on the second stub.
    a.serve(u"/cross/start"_s, StubAnswer::redirect((b.origin() + u"/cross/hop"_s).toUtf8()));
    b.serve(u"/cross/hop"_s, StubAnswer::redirect("../pages/from-b"));
    b.serveBytes(u"/pages/from-b"_s, page(R"(<meta property="og:video" content="clip.webm">)"), "text/html");
    // The playlist's path has no media extension, so the content type alone makes this a direct
    // video. The result keeps the link as it was given, not the redirect's target.
    a.serve(u"/redirect/stream"_s, StubAnswer::redirect("/hls/playlist"));
    a.serveBytes(u"/hls/playlist"_s, "#EXTM3U\n", "application/vnd.apple.mpegurl");
    // The target ends in .mp4 but has the file scheme. The row expects one request and the
    // original link back as a page.
    a.serve(u"/redirect/file"_s, StubAnswer::redirect("file:///etc/clip.mp4"));

    // This type says nothing about video, so the link stays a page, unlike the audio and DASH
    // types below.
    a.serveBytes(u"/files/blob"_s, QByteArray(64, '\0'), "application/octet-stream");
    a.serveBytes(u"/media/audio"_s, "ID3", "audio/mpeg");
    a.serveBytes(u"/media/manifest"_s, "<MPD/>", "application/dash+xml");
    // The body holds a usable og:video tag on purpose: the row shows that the JSON type keeps it
    // from being read.
    a.serveBytes(u"/data/list"_s, page(R"(<meta property="og:video" content="/media/x.mp4">)"), "application/json");
    a.serve(u"/pages/untyped"_s,
        StubAnswer::raw(page(R"(<meta property="og:video" content="/media/untyped.mp4">)"), 200, QByteArray()));
    a.serve(u"/pages/not-found"_s,
        StubAnswer::raw(page(R"(<meta property="og:video" content="/media/lost.mp4">)"), 404, "text/html"));
    a.serveHtml(u"/pages/nothing"_s, u"<html><body><p>No video here</p></body></html>"_s);

    a.serveBytes(u"/pages/og-file"_s, page(R"(<meta property="og:video" content="/media/og.mp4">)"), "text/html");
    a.serveBytes(u"/pages/og-youtube"_s,
        page(R"(<meta property="og:video" content=")" + a.origin().toUtf8() + R"(/watch?v=dQw4w9WgXcQ">)"),
        "text/html");
    // The address /play/77 shows no media extension, so og:video:type decides: video/mp4 makes it
    // direct here, text/html makes it an embed in the next route.
    a.serveBytes(u"/pages/og-play-mp4"_s,
        page(R"(<meta property="og:video" content="/play/77"><meta property="og:video:type" content="video/mp4">)"),
        "text/html; charset=utf-8");
    a.serveBytes(u"/pages/og-play-html"_s,
        page(R"(<meta property="og:video" content="/play/77"><meta property="og:video:type" content="text/html">)"),
        "text/html");
    // The secure address stands last in the page and still wins, so the choice follows the
    // property's rank and not its position.
    a.serveBytes(u"/pages/og-order"_s,
        page(R"(<meta property="og:video" content="/one.mp4"><meta property="og:video" content="/two.mp4">)"
             R"(<meta property="og:video:secure_url" content="/secure.mp4">)"),
        "text/html");
    // The second property differs in case and must not replace the first: the expected value is
    // /one.mp4.
    a.serveBytes(u"/pages/og-twice"_s,
        page(R"(<meta property="og:video" content="/one.mp4"><meta property="OG:Video" content="/two.mp4">)"),
        "text/html");
    // The address ends in .mp4, so a look at the ending alone would accept it; its scheme is what
    // rules it out.
    a.serveBytes(
        u"/pages/og-script"_s, page(R"(<meta property="og:video" content="javascript:alert(1)//.mp4">)"), "text/html");
    a.serveBytes(u"/pages/twitter-stream"_s,
        page(
            R"(<meta name="twitter:player" content="/p/player"><meta name="twitter:player:stream" content="/s/live">)"),
        "text/html");
    a.serveBytes(u"/pages/twitter-player"_s, page(R"(<meta name="twitter:player" content="/p/player">)"), "text/html");

    // Shared by two pages: in one it is the sole oEmbed link, in the other it comes second, after
    // a broken one.
    const QByteArray oembedLink = R"(<link rel="alternate" type="application/json+oembed" href="/oembed/1">)";
    a.serveBytes(u"/pages/oembed"_s, page(oembedLink), "text/html");
    // The iframe is written awkwardly on purpose: single quotes, blanks around the equals sign and
    // an escaped ampersand. The expected address ends in "?a=1&b=2", so the attribute must be both
    // found and decoded.
    a.serveBytes(u"/oembed/1"_s,
        QJsonDocument(
            QJsonObject { { u"type"_s, u"video"_s },
                { u"html"_s,
                    u"<iframe width=\"560\" src = 'https://player.example.org/v/9?a=1&amp;b=2'></iframe>"_s } })
            .toJson(),
        "application/json");
    // The mixed-case type must still be recognized, otherwise the working second link would be
    // taken and the result would be its iframe. The count of 2 stands for this page and the broken
    // answer.
    a.serveBytes(u"/pages/oembed-broken"_s,
        page(R"(<link type="Application/JSON+oEmbed" href="/oembed/broken">)" + oembedLink,
            R"(<video controls src="/media/fallback.mp4"></video>)"),
        "text/html");
    a.serveBytes(u"/oembed/broken"_s, "not json", "application/json");

    // Two video tags leave no clear choice, so the page itself is the result. The second is in
    // capitals, so tag names must be matched without regard to case.
    a.serveBytes(
        u"/pages/two-videos"_s, page({}, R"(<video src="/a.mp4"></video><VIDEO src="/b.mp4"></VIDEO>)"), "text/html");
    // The blob address is passed over and the search goes on to the next source, here in single
    // quotes.
    a.serveBytes(u"/pages/blob-source"_s,
        page({}, R"(<video controls><source src="blob:https://x.example/1"><source src='/media/second.webm'></video>)"),
        "text/html");
    // A src on the video tag itself is taken without a media extension. The next route has a
    // similar address on a source tag, where the missing extension makes it unusable.
    a.serveBytes(u"/pages/video-own-src"_s, page({}, R"(<video src = "/stream/live"></video>)"), "text/html");
    a.serveBytes(u"/pages/source-no-extension"_s, page({}, R"(<video><source src="/stream/x"></video>)"), "text/html");
    a.serveBytes(
        u"/pages/local-file"_s, page({}, R"(<video src="file:///home/student/notes.mp4"></video>)"), "text/html");
    a.serveBytes(
        u"/pages/big-late"_s, page(filler() + R"(<meta property="og:video" content="/media/late.mp4">)"), "text/html");
    a.serveBytes(u"/pages/big-early"_s, page(R"(<meta property="og:video" content="/media/early.mp4">)" + filler()),
        "text/html");
    a.serveBytes(u"/pages/poster"_s,
        page(
            R"(<meta property="og:video" content="/media/p.mp4"><meta property="og:image" content="/img/poster.png">)"),
        "text/html");
    // The first og:image has no content at all; it must not end the search for a poster, which
    // goes on to twitter:image.
    a.serveBytes(u"/pages/poster-empty-first"_s,
        page(R"(<meta property="og:image"><meta name="twitter:image" content="https://img.example.org/t.png">)"
             R"(<meta property="og:video" content="/media/p.mp4">)"),
        "text/html");
}

// Runs after a failed check too, so shortened limits do not leak from slowOrFailingServers() into
// later rows.
void TstVideoResolver::cleanup()
{
    m_a.reset();
    m_b.reset();
    VideoSourceResolver::setLimits({});
}

QString TstVideoResolver::expand(QString text) const
{
    return text.replace(u"{a}"_s, m_a->origin())
        .replace(u"{b}"_s, m_b->origin())
        .replace(u"{hostport}"_s, m_a->origin().mid(QStringLiteral("http://").size()));
}

void TstVideoResolver::classify_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value"); // for an embed or direct result; empty: the link itself

    const int youtube = int(VideoKind::youtube);
    const int direct = int(VideoKind::direct);
    const int embed = int(VideoKind::embed);
    // Leaving out value gives an empty column, which classify() reads as "the link unchanged" when
    // a result is expected and ignores for kNone.
    const auto row = [](const char* name, const char* link, int kind, const char* value = "") {
        QTest::newRow(name) << QString::fromUtf8(link) << kind << QString::fromUtf8(value);
    };

    row("watch address", "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=5", youtube, "dQw4w9WgXcQ");
    // Together with the next four rows this fixes what counts as an id: 6 to 20 characters, with
    // digits, hyphen and underscore allowed and a dot refused.
    row("v of 6 characters", "https://www.youtube.com/watch?v=abc-_6", youtube, "abc-_6");
    row("v of 20 characters", "https://www.youtube.com/watch?v=abcdefghij0123456789", youtube, "abcdefghij0123456789");
    row("v of 5 characters", "https://www.youtube.com/watch?v=abcde", kNone);
    row("v of 21 characters", "https://www.youtube.com/watch?v=abcdefghij0123456789X", kNone);
    row("v with another character", "https://www.youtube.com/watch?v=abc.defgh", kNone);
    row("mobile sub-domain", "https://m.youtube.com/watch?v=dQw4w9WgXcQ", youtube, "dQw4w9WgXcQ");
    row("music sub-domain", "https://music.youtube.com/watch?v=dQw4w9WgXcQ", youtube, "dQw4w9WgXcQ");
    row("capital host", "https://WWW.YouTube.COM/watch?v=dQw4w9WgXcQ", youtube, "dQw4w9WgXcQ");
    row("privacy domain", "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ", youtube, "dQw4w9WgXcQ");
    row("shorts", "https://youtube.com/shorts/abcdefgh", youtube, "abcdefgh");
    row("live", "https://www.youtube.com/live/abcdefgh?si=x", youtube, "abcdefgh");
    row("v segment", "https://www.youtube.com/v/abcdefgh", youtube, "abcdefgh");
    row("id after an unknown prefix", "https://www.youtube.com/channel/abcdefgh", kNone);
    // A v that is no id hides the path's id; the "embed" segment then keeps the link as an embed.
    row("bad v before an embed path", "https://www.youtube.com/embed/dQw4w9WgXcQ?v=bad", embed);
    row("embed without an id", "https://www.youtube.com/embed", embed);
    row("short link", "https://youtu.be/dQw4w9WgXcQ?v=zzzzzzzzzzz", youtube, "dQw4w9WgXcQ");
    // On the short host the path alone counts: "abc" is too short for an id, and the valid v does
    // not step in for it.
    row("short link ignores v", "https://youtu.be/abc?v=dQw4w9WgXcQ", kNone);
    row("short link without a path", "https://youtu.be/", kNone);

    // The extension is matched in the path without regard to case, and the query stays in the
    // result. The two rows after the playlist show that a media name in the query or fragment does
    // not count.
    row("capital extension with a query", "https://cdn.example.org/Clip.MP4?x=1", direct,
        "https://cdn.example.org/Clip.MP4?x=1");
    row("stream playlist", "https://cdn.example.org/live/index.m3u8", direct,
        "https://cdn.example.org/live/index.m3u8");
    row("media file only in the query", "https://cdn.example.org/play?file=a.mp4", kNone);
    row("media file only in the fragment", "https://cdn.example.org/play#a.mp4", kNone);

    row("vimeo", "https://vimeo.com/123456789", embed,
        "https://player.vimeo.com/video/123456789?autoplay=1&playsinline=1");
    // The slash in the hash must be encoded as %2F when it is placed in the new query.
    row("vimeo hash from h, encoded", "https://vimeo.com/123456789?h=ab/cd", embed,
        "https://player.vimeo.com/video/123456789?autoplay=1&playsinline=1&h=ab%2Fcd");
    row("vimeo hash from the next segment", "https://vimeo.com/123456789/abcdef12", embed,
        "https://player.vimeo.com/video/123456789?autoplay=1&playsinline=1&h=abcdef12");
    row("vimeo h wins over the segment", "https://vimeo.com/123456789/abcdef12?h=0011aa", embed,
        "https://player.vimeo.com/video/123456789?autoplay=1&playsinline=1&h=0011aa");
    // The segment is no lower-case hash, so it is dropped and the video is embedded without an h
    // parameter.
    row("vimeo upper-case hash segment", "https://vimeo.com/123456789/ABCDEF12", embed,
        "https://player.vimeo.com/video/123456789?autoplay=1&playsinline=1");
    row("vimeo last numeric segment", "https://vimeo.com/channels/12345/987654", embed,
        "https://player.vimeo.com/video/987654?autoplay=1&playsinline=1");
    row("vimeo id of 4 digits", "https://vimeo.com/1234", kNone);
    // Without an id, no later rule runs, though the host begins with "player." and a segment is "embed".
    row("vimeo player host without an id", "https://player.vimeo.com/video/abc", kNone);
    row("vimeo embed segment without an id", "https://vimeo.com/embed/abc", kNone);

    row("dailymotion short link", "https://dai.ly/x8abc12", embed,
        "https://www.dailymotion.com/embed/video/x8abc12?autoplay=1");
    // The id ends at the underscore: x8abc12_orientation-week gives x8abc12.
    row("dailymotion title cut", "https://www.dailymotion.com/video/x8abc12_orientation-week", embed,
        "https://www.dailymotion.com/embed/video/x8abc12?autoplay=1");
    row("dailymotion without a video segment", "https://www.dailymotion.com/acme", kNone);

    row("drive file", "https://drive.google.com/file/d/1AbC_dEf/view?usp=sharing", embed,
        "https://drive.google.com/file/d/1AbC_dEf/preview");
    row("drive id parameter", "https://drive.google.com/open?id=1AbC", embed,
        "https://drive.google.com/file/d/1AbC/preview");
    // The id moves from a query into a path. Decoded, "a/b?c" would add a path segment and start a
    // query, so the encoding has to survive the move.
    row("drive id keeps its encoding", "https://drive.google.com/open?id=a%2Fb%3Fc", embed,
        "https://drive.google.com/file/d/a%2Fb%3Fc/preview");
    row("drive without an id", "https://drive.google.com/drive/my-drive", kNone);

    row("loom share", "https://www.loom.com/share/abc123", embed, "https://www.loom.com/embed/abc123?autoplay=1");
    row("loom other page", "https://www.loom.com/looms/videos", kNone);
    row("streamable", "https://streamable.com/xyz", embed, "https://streamable.com/e/xyz?autoplay=1");
    row("streamable embed", "https://streamable.com/e/xyz", embed, "https://streamable.com/e/xyz?autoplay=1");
    row("wistia medias", "https://acme.wistia.com/medias/h1d2", embed,
        "https://fast.wistia.net/embed/iframe/h1d2?autoPlay=true");
    row("wistia iframe", "https://fast.wistia.net/embed/iframe/h1d2", embed,
        "https://fast.wistia.net/embed/iframe/h1d2?autoPlay=true");

    // Facebook's plugin takes the whole link as its href parameter. It is fully encoded, so a
    // query such as "?v=123" becomes "%3Fv%3D123" and cannot mix with the plugin's own parameters.
    row("facebook short link", "https://fb.watch/abc/", embed,
        "https://www.facebook.com/plugins/"
        "video.php?href=https%3A%2F%2Ffb.watch%2Fabc%2F&show_text=false&autoplay=true");
    row("facebook videos", "https://www.facebook.com/acme/videos/1234567890/", embed,
        "https://www.facebook.com/plugins/video.php?href=https%3A%2F%2Fwww.facebook.com%2Facme%2Fvideos%2F1234567890%2F"
        "&show_text=false&autoplay=true");
    row("facebook watch with a query", "https://www.facebook.com/watch?v=123", embed,
        "https://www.facebook.com/plugins/video.php?href=https%3A%2F%2Fwww.facebook.com%2Fwatch%3Fv%3D123"
        "&show_text=false&autoplay=true");
    row("facebook plugin page", "https://www.facebook.com/plugins/videos/x", kNone);

    row("ted talk", "https://www.ted.com/talks/some_talk", embed, "https://embed.ted.com/talks/some_talk");
    row("ted embed host", "https://embed.ted.com/talks/some_talk", embed);

    row("twitch clip host", "https://clips.twitch.tv/FunnyClip", embed,
        "https://clips.twitch.tv/embed?clip=FunnyClip&parent=app.portal.test");
    // A link that is already an embed is kept as it stands, with its own parent value, instead of
    // being built anew. The player host row below behaves alike.
    row("twitch clip host embed", "https://clips.twitch.tv/embed?clip=FunnyClip&parent=elsewhere", embed);
    row("twitch video", "https://www.twitch.tv/videos/123456", embed,
        "https://player.twitch.tv/?video=123456&parent=app.portal.test&autoplay=true");
    // %26 must stay encoded: decoded, it would split the clip name and add a second parent
    // parameter before the one the resolver appends.
    row("twitch channel clip, encoded ampersand", "https://www.twitch.tv/acme/clip/Abc%26parent%3Devil", embed,
        "https://clips.twitch.tv/embed?clip=Abc%26parent%3Devil&parent=app.portal.test");
    row("twitch channel", "https://www.twitch.tv/acme", embed,
        "https://player.twitch.tv/?channel=acme&parent=app.portal.test&autoplay=true");
    row("twitch other page", "https://www.twitch.tv/acme/about", kNone);
    row("twitch player host", "https://player.twitch.tv/?channel=acme&parent=elsewhere", embed);

    // Hosts without a rule of their own are embeds when a whole path segment is "embed" or
    // "iframe", or when the host begins with "player." or "embed.". The last row shows that
    // "embedded" is no match.
    row("generic embed segment", "https://videos.example.org/embed/42?start=3", embed);
    row("generic embed keeps an encoded hash sign", "https://videos.example.org/embed/a%23b", embed);
    row("generic iframe segment", "https://videos.example.org/x/iframe", embed);
    row("generic player host", "https://player.example.org/v/1", embed);
    row("generic embed host", "https://embed.example.org/watch", embed);
    row("nothing known", "https://www.example.org/about/embedded", kNone);
}

void TstVideoResolver::classify()
{
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, value);

    const std::optional<ResolvedVideo> result = VideoSourceResolver::classify(QUrl(link));
    // Rows that expect nothing end here, before the optional is dereferenced below. The
    // conditional in the message guards the same way and names the unexpected value.
    if (kind == kNone) {
        QVERIFY2(!result, qPrintable(result ? result->value() : QString()));
        return;
    }
    QVERIFY(result);
    QCOMPARE(int(result->kind()), kind);
    // Compares strings and not QUrl objects, so a change in the encoding fails as well.
    QCOMPARE(result->value(), value.isEmpty() ? link : value);
    // A poster comes from a page's markup, and classify() sees nothing but the address.
    QVERIFY(!result->poster());
}

void TstVideoResolver::attrs_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("both quotes") << u"<meta property=\"og:video\" content='/v.mp4'>"_s
                                 << QVariantMap { { u"property"_s, u"og:video"_s }, { u"content"_s, u"/v.mp4"_s } };
    QTest::newRow("blanks around the equals sign")
        << u"<meta name = \"a\"\n content=\t'b'>"_s << QVariantMap { { u"name"_s, u"a"_s }, { u"content"_s, u"b"_s } };
    QTest::newRow("unquoted values ignored")
        << u"<meta name=twitter:player content=\"x\">"_s << QVariantMap { { u"content"_s, u"x"_s } };
    // Both names become data-x_y:z in lower case, so one entry is left, with the later value "2".
    QTest::newRow("names lower-cased, the last wins")
        << u"<a data-X_y:z=\"1\" DATA-x_Y:Z='2'>"_s << QVariantMap { { u"data-x_y:z"_s, u"2"_s } };
    // An empty value still gives an entry; the attribute is not treated as missing.
    QTest::newRow("empty quotes") << u"<img alt=\"\">"_s << QVariantMap { { u"alt"_s, QString() } };
    QTest::newRow("values decoded") << u"<meta content=\"a&amp;b &quot;c&quot; d&#x2F;e\">"_s
                                    << QVariantMap { { u"content"_s, u"a&b \"c\" d/e"_s } };
    QTest::newRow("a quote of the other kind inside")
        << u"<meta content=\"it's\" name='say \"hi\"'>"_s
        << QVariantMap { { u"content"_s, u"it's"_s }, { u"name"_s, u"say \"hi\""_s } };
    QTest::newRow("no attributes") << u"<video>"_s << QVariantMap {};
}

void TstVideoResolver::attrs()
{
    QFETCH(QString, tag);
    QFETCH(QVariantMap, expected);
    // Copied into the type of the expected column, so that the complete sets are compared: a
    // surplus attribute fails just as a missing one does.
    QVariantMap got;
    const QHash<QString, QString> attributes = VideoSourceResolver::attrs(tag);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        got.insert(it.key(), it.value());
    QCOMPARE(got, expected);
}

void TstVideoResolver::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all eight") << u"&amp;&quot;&#39;&#x27;&#x2F;&#47;&lt;&gt;"_s << u"&\"''//<>"_s;
    // The ampersand has to be decoded before the angle brackets: "&amp;lt;" becomes "&lt;" and
    // then "<". In the reverse order "&lt;" would be left over.
    QTest::newRow("twice-escaped less-than") << u"&amp;lt;b&amp;gt;"_s << u"<b>"_s;
    // Entities are matched with their case: &#x2F; is decoded in the row above, &#x2f; is not.
    QTest::newRow("lower-case slash entity kept") << u"a&#x2f;b"_s << u"a&#x2f;b"_s;
    QTest::newRow("capital names kept") << u"&AMP; &Lt;"_s << u"&AMP; &Lt;"_s;
    QTest::newRow("plain text") << u"https://x.example/a?b=1"_s << u"https://x.example/a?b=1"_s;
}

void TstVideoResolver::decode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(VideoSourceResolver::decode(text), expected);
}

void TstVideoResolver::resolve_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("poster"); // empty: none
    QTest::addColumn<int>("requests"); // reaching both servers; -1: not counted

    const int direct = int(VideoKind::direct);
    const int youtube = int(VideoKind::youtube);
    const int embed = int(VideoKind::embed);
    // Hides the page() helper within this function, which builds no bodies.
    const int page = int(VideoKind::page);
    const auto row = [](const char* name, const char* link, int kind, const char* value, int requests = -1,
                         const char* poster = "") {
        // The table has poster before requests, the reverse of the lambda's parameters; the order
        // here must follow the columns.
        QTest::newRow(name) << QString::fromUtf8(link) << kind << QString::fromUtf8(value) << QString::fromUtf8(poster)
                            << requests;
    };

    // The count of 0 matters as much as the value: the path alone settles the kind, so no server
    // is asked. The blanks around the link are gone from the result.
    row("media path with blanks around", "  {a}/media/clip.mp4 \n", direct, "{a}/media/clip.mp4", 0);
    row("page with blanks around", "\t{a}/pages/nothing  ", page, "{a}/pages/nothing", 1);
    // In this row and the next two the path ends in .mp4, yet without http and a host the link
    // remains a page and nothing is requested.
    row("no scheme", " {hostport}/media/clip.mp4", page, "{hostport}/media/clip.mp4", 0);
    row("ftp", "ftp://{hostport}/media/clip.mp4", page, "ftp://{hostport}/media/clip.mp4", 0);
    row("no host", "http:///media/clip.mp4", page, "http:///media/clip.mp4", 0);

    row("redirect to a youtube address", "{a}/redirect/youtube", youtube, "dQw4w9WgXcQ", 2);
    row("8 redirects are followed", "{a}/eight/1", direct, "{a}/media/og.mp4", 9);
    row("9 redirects fail", "{a}/nine/1", page, "{a}/nine/1", 9);
    row("relative redirect after another host", "{a}/cross/start", direct, "{b}/pages/clip.webm", 3);
    row("stream type after a redirect", "{a}/redirect/stream", direct, "{a}/redirect/stream", 2);
    row("redirect to a local file", "{a}/redirect/file", page, "{a}/redirect/file", 1);

    row("octet-stream", "{a}/files/blob", page, "{a}/files/blob");
    row("audio type", "{a}/media/audio", direct, "{a}/media/audio");
    row("dash type", "{a}/media/manifest", direct, "{a}/media/manifest");
    row("json type is not read", "{a}/data/list", page, "{a}/data/list");
    row("no content type is read as a page", "{a}/pages/untyped", direct, "{a}/media/untyped.mp4");
    row("error status still read", "{a}/pages/not-found", direct, "{a}/media/lost.mp4");
    row("page without a video", "{a}/pages/nothing", page, "{a}/pages/nothing");

    row("og:video youtube", "{a}/pages/og-youtube", youtube, "dQw4w9WgXcQ");
    row("og:video relative with a media type", "{a}/pages/og-play-mp4", direct, "{a}/play/77");
    row("og:video relative with a page type", "{a}/pages/og-play-html", embed, "{a}/play/77");
    row("secure url before og:video", "{a}/pages/og-order", direct, "{a}/secure.mp4");
    row("first of two og:video kept", "{a}/pages/og-twice", direct, "{a}/one.mp4");
    row("og:video script address", "{a}/pages/og-script", page, "{a}/pages/og-script");
    row("twitter stream before player", "{a}/pages/twitter-stream", direct, "{a}/s/live");
    row("twitter player", "{a}/pages/twitter-player", embed, "{a}/p/player");

    // Two requests: the page, then the oEmbed answer that holds the iframe. The iframe's own
    // address is not fetched.
    row("oembed iframe", "{a}/pages/oembed", embed, "https://player.example.org/v/9?a=1&b=2", 2);
    // The first oEmbed link fails; the second is not asked; the video tag still counts.
    row("only the first oembed link", "{a}/pages/oembed-broken", direct, "{a}/media/fallback.mp4", 2);

    row("two video tags", "{a}/pages/two-videos", page, "{a}/pages/two-videos");
    row("blob source skipped", "{a}/pages/blob-source", direct, "{a}/media/second.webm");
    row("video tag's own source", "{a}/pages/video-own-src", direct, "{a}/stream/live");
    row("source without a media path", "{a}/pages/source-no-extension", page, "{a}/pages/source-no-extension");
    row("video tag naming a local file", "{a}/pages/local-file", page, "{a}/pages/local-file");

    row("large page cut before a late tag", "{a}/pages/big-late", page, "{a}/pages/big-late");
    row("large page read up to the cut", "{a}/pages/big-early", direct, "{a}/media/early.mp4");

    row("og:image poster", "{a}/pages/poster", direct, "{a}/media/p.mp4", -1, "{a}/img/poster.png");
    row("empty og:image skipped for the next", "{a}/pages/poster-empty-first", direct, "{a}/media/p.mp4", -1,
        "https://img.example.org/t.png");
}

void TstVideoResolver::resolve()
{
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, poster);
    QFETCH(int, requests);
    // YouTube's domain is the stub's host here, so that its addresses never leave the machine.
    const ScopedEnv youtube("VELMORA_VIDEO_YOUTUBE_DOMAIN", "127.0.0.1");

    // The expected value and poster are expanded too, as they may name the same ports.
    const ResolvedVideo result = resolveNow(expand(link));
    QCOMPARE(result.value(), expand(value));
    QCOMPARE(int(result.kind()), kind);
    // A missing poster and an empty one look alike here, which suits the table's rule that an
    // empty column means none.
    QCOMPARE(result.poster().value_or(QString()), expand(poster));
    // Rows with -1 leave the count open, since their point is the kind and the value.
    if (requests >= 0)
        QCOMPARE(requestCount(), requests);
}

// The 1000 ms in these texts is the limit set in slowOrFailingServers(); the two must change
// together.
void TstVideoResolver::slowOrFailingServers_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("logged"); // after the failure line; empty: no failure line at all

    QTest::newRow("slow answer") << u"{a}/slow/answer"_s << u"no response within 1000 ms"_s;
    QTest::newRow("slow redirect chain") << u"{a}/slow/chain/1"_s << u"no response within 1000 ms"_s;
    QTest::newRow("slow body") << u"{a}/slow/body"_s << u"page not read within 1000 ms"_s;
    QTest::newRow("refused") << u"http://127.0.0.1:{closed}/x"_s << u"network error ConnectionRefusedError"_s;
    QTest::newRow("dropped") << u"{a}/dropped"_s << u"network error RemoteHostClosedError"_s;
    // The oEmbed request is only a hint: its failure is no failure of the inspection.
    QTest::newRow("slow oembed") << u"{a}/slow/oembed-page"_s << QString();
}

void TstVideoResolver::slowOrFailingServers()
{
    QFETCH(QString, link);
    QFETCH(QString, logged);
    // The limits are shortened to keep the rows quick, and the 10000 ms delays below are ten times
    // as long, so a slow machine does not blur the outcome.
    VideoInspectionLimits limits;
    limits.responseMs = 1000;
    limits.readMs = 1000;
    limits.oembedResponseMs = 1000;
    VideoSourceResolver::setLimits(limits);

    StubAnswer slow = StubAnswer::raw(page({}), 200, "text/html");
    slow.delayMs = 10000;
    m_a->serve(u"/slow/answer"_s, slow);
    // Each hop answers in time; together they do not.
    for (int hop = 1; hop <= 3; ++hop) {
        // Each hop takes 400 ms, well within 1000, but the third answer comes after 1200 ms at the
        // earliest. The row therefore fails if the time limit starts afresh at each redirect.
        StubAnswer answer = StubAnswer::redirect(QByteArray("/slow/chain/") + QByteArray::number(hop + 1));
        answer.delayMs = 400;
        m_a->serve(u"/slow/chain/"_s + QString::number(hop), answer);
    }
    m_a->serveHtml(u"/slow/chain/4"_s, u"<p>late</p>"_s);
    StubAnswer slowBody = StubAnswer::raw(page({}), 200, "text/html");
    // Delays the body alone: the headers come in time, so the reading limit is the one that runs
    // out and its own message is expected.
    slowBody.bodyDelayMs = 10000;
    m_a->serve(u"/slow/body"_s, slowBody);
    m_a->serve(u"/dropped"_s, StubAnswer::dropped());
    // The page itself arrives at once and has no other hint of a video, so the result falls back
    // to the page while the oEmbed answer is late.
    m_a->serveBytes(
        u"/slow/oembed-page"_s, page(R"(<link type="application/json+oembed" href="/slow/oembed">)"), "text/html");
    StubAnswer slowOembed = StubAnswer::json(QJsonObject { { u"html"_s, u"<iframe src=\"/embed/1\"></iframe>"_s } });
    slowOembed.delayMs = 10000;
    m_a->serve(u"/slow/oembed"_s, slowOembed);

    // Filled in here because the port must be one on which nothing listens, so that the connection
    // is refused. The finished address is kept, as it is also the expected value.
    const QString address = expand(link).replace(u"{closed}"_s, QString::number(closedLocalPort()));
    const ResolvedVideo result = resolveNow(address);
    QCOMPARE(int(result.kind()), int(VideoKind::page));
    QCOMPARE(result.value(), address);
    const QStringList failures = LogCapture::linesContaining({ kInspectFailed });
    if (logged.isEmpty()) {
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    } else {
        // Stops the test on an empty list before first() is called. It also demands one line per
        // failure, so a failure logged twice does not pass.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().endsWith(kInspectFailed + logged), qPrintable(failures.first()));
    }
}

void TstVideoResolver::userAgentOnEveryRequestRefererOnTheFirst()
{
    // Two redirects, a page and its oEmbed link give four requests, which covers the three ways in
    // which the resolver comes to send one.
    m_a->serveRedirectChain(u"/headers"_s, 2, u"/pages/oembed"_s);
    const ResolvedVideo result = resolveNow(m_a->origin() + u"/headers/1"_s);
    QCOMPARE(int(result.kind()), int(VideoKind::embed));

    const QList<RecordedRequest>& requests = m_a->requests();
    QStringList paths;
    for (const RecordedRequest& r : requests)
        paths << r.path;
    // Checked before the loop, which would otherwise pass without a single comparison if nothing
    // had been recorded.
    QCOMPARE(paths, (QStringList { u"/headers/1"_s, u"/headers/2"_s, u"/pages/oembed"_s, u"/oembed/1"_s }));
    for (qsizetype i = 0; i < requests.size(); ++i) {
        QCOMPARE(requests[i].header("User-Agent"), kUserAgent);
        // An absent header compares equal to an empty byte array, so the later requests must carry
        // no Referer value.
        QCOMPARE(requests[i].header("Referer"), i == 0 ? kAppRoot : QByteArray());
    }
}

void TstVideoResolver::demoVideoPopupResolvesToItsClip()
{
    // Brings its own stub with the demo data; the two stubs from init() take no part in this test.
    DemoBackend demo(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(demo.stub().listenLocal() != 0);
    const QString origin = demo.stub().origin();

    QStringList links;
    // The type is compared in lower case, while the status is the string "1" and not a number.
    for (const QJsonValue popup : demo.data(u"dashboard"_s).value(u"popups"_s).toArray())
        if (popup[u"popup_type"_s].toString().toLower() == u"video" && popup[u"active_status"_s].toString() == u"1")
            links << popup[u"pop_des"_s].toString();
    // Makes first() valid below and fails if the demo data gains a second active video popup.
    QCOMPARE(links.size(), 1);

    const ResolvedVideo video = resolveNow(links.first());
    QCOMPARE(int(video.kind()), int(VideoKind::direct));
    QCOMPARE(video.value(), origin + u"/demo/media/orientation_clip.mp4"_s);
    // Compared as an optional, so a missing poster fails as such.
    QCOMPARE(video.poster(), std::optional<QString>(origin + u"/demo/images/video_orientation.png"_s));

    // The clip is there and is an MP4 file.
    QNetworkAccessManager nam;
    // Declared after the manager and so destroyed before it. The pointer owns the reply, which the
    // manager would otherwise keep until its own end.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(video.value()))));
    // Runs the event loop while it waits, without which the reply could not finish.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"video/mp4"_s);
    const QByteArray clip = reply->readAll();
    QVERIFY(clip.size() > 1000);
    // An MP4 file opens with a box whose first four bytes are its size and whose next four are its
    // type, here "ftyp".
    QCOMPARE(clip.mid(4, 4), "ftyp"_ba);
}

// Starts a core application without a GUI, which is enough for the network and the event loop. The
// moc file is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TstVideoResolver)
#include "tst_video_resolver.moc"
