// A video page as the video-link resolver reads it: the meta tags, the oEmbed link (its answer
// served by the backend stub), the video tags and the poster, and the address rules on the links
// the page names. Whatever a page says, the players only ever get a web address or a video id.
//
// Input: the page up to the first zero byte; after it, the body of the page's oEmbed answer.
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <QCoroTask>

#include "backend_stub.h"
#include "fuzz_target.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

using namespace Qt::StringLiterals;

namespace {

BackendStub* stub = nullptr;
QByteArray oembedBody;

// A client whose every request is answered by the stub: a page may name any host.
class StubClient final : public QNetworkAccessManager {
protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkRequest local(request);
        local.setUrl(QUrl(stub->origin() + u"/oembed"_s));
        return QNetworkAccessManager::createRequest(op, local, data);
    }
};
StubClient* client = nullptr;

bool isWebAddress(const QString& text)
{
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

void checkResolved(const std::optional<ResolvedVideo>& video, const QString& from)
{
    if (!video)
        return;
    static const QRegularExpression youtubeId(u"^[A-Za-z0-9_-]{6,20}$"_s);
    switch (video->kind()) {
    case VideoKind::youtube:
        FUZZ_CHECK(youtubeId.match(video->value()).hasMatch(), u"a video id that is none: "_s + video->value());
        break;
    case VideoKind::direct:
    case VideoKind::embed:
        FUZZ_CHECK(isWebAddress(video->value()),
            u"a player given a non-web address: "_s + video->value() + u" from "_s + from);
        break;
    case VideoKind::page:
        FUZZ_CHECK(false, u"a page's video resolved as a page"_s);
    }
    if (video->poster())
        FUZZ_CHECK(isWebAddress(*video->poster()), u"a poster that is no web address: "_s + *video->poster());
}

void setUp()
{
    stub = new BackendStub;
    FUZZ_CHECK(stub->listenLocal() != 0, u"no port for the backend stub"_s);
    stub->setPathHandler(
        u"/oembed"_s, [](const RecordedRequest&) { return StubAnswer::raw(oembedBody, 200, "application/json"); });
    client = new StubClient;
}

void run(const QByteArray& input)
{
    const qsizetype split = input.indexOf('\0');
    const QString html = QString::fromUtf8(split < 0 ? input : input.left(split));
    oembedBody = split < 0 ? QByteArray() : input.mid(split + 1);
    const QUrl pageUrl(u"https://video.example.org/watch/page?id=1"_s);

    checkResolved(QCoro::waitFor(VideoSourceResolver::fromHtml(html, pageUrl, client)), html);
    if (const std::optional<QString> image = VideoSourceResolver::pageImage(html, pageUrl))
        FUZZ_CHECK(isWebAddress(*image), u"a page image that is no web address: "_s + *image);

    // Any quoted attribute of any tag, by its lower-case name.
    static const QRegularExpression tag(u"<[^>]*>"_s);
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QHash<QString, QString> attributes = VideoSourceResolver::attrs(it.next().captured());
        for (auto a = attributes.cbegin(); a != attributes.cend(); ++a)
            FUZZ_CHECK(!a.key().isEmpty() && a.key() == a.key().toLower(),
                u"an attribute name not in lower case: "_s + a.key());
    }
    VideoSourceResolver::decode(html);

    // The address rules on each line of the page, as a link of a popup: the rules see only web
    // addresses, as the resolver refuses any other link before them.
    for (const QString& line : html.split(u'\n')) {
        const QUrl url(line.trimmed());
        if (isWebAddress(line.trimmed()) && !url.host().isEmpty())
            checkResolved(VideoSourceResolver::classify(url), line);
    }
    stub->clearRequests();
}

}

VELMORA_FUZZ_TARGET(video_page, setUp, run)
