// The release feed the update prompt reads, for each system: the release it offers is a web
// address with a version, and the same release, written as a feed of its own, is found again
// (its address compared as written: QUrl keeps a fragment's "#" and its "%23" apart).
#include <QXmlStreamWriter>

#include "fuzz_target.h"
#include "platform/widgets/update_prompt.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray feedOf(const platform::Release& release, const QString& os)
{
    QByteArray feed;
    QXmlStreamWriter xml(&feed);
    xml.writeStartDocument();
    xml.writeStartElement(u"rss"_s);
    xml.writeNamespace(u"http://www.andymatuschak.org/xml-namespaces/sparkle"_s, u"sparkle"_s);
    xml.writeStartElement(u"channel"_s);
    xml.writeStartElement(u"item"_s);
    xml.writeTextElement(u"description"_s, release.notes);
    xml.writeEmptyElement(u"enclosure"_s);
    xml.writeAttribute(u"url"_s, release.url.toString(QUrl::FullyEncoded));
    xml.writeAttribute(
        u"http://www.andymatuschak.org/xml-namespaces/sparkle"_s, u"shortVersionString"_s, release.versionText);
    xml.writeAttribute(u"http://www.andymatuschak.org/xml-namespaces/sparkle"_s, u"os"_s, os);
    xml.writeEndDocument();
    return feed;
}

void run(const QByteArray& input)
{
    for (const QString& os : { u"linux"_s, u"windows"_s, u"macos"_s }) {
        const std::optional<platform::Release> release = platform::newestRelease(input, os);
        if (!release)
            continue;
        const QUrl& url = release->url;
        FUZZ_CHECK(url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s),
            u"a release offered at "_s + url.toString());
        FUZZ_CHECK(!release->version.isNull() && QVersionNumber::fromString(release->versionText) == release->version,
            u"a release offered with the version \""_s + release->versionText + u'"');
        const std::optional<platform::Release> again = platform::newestRelease(feedOf(*release, os), os);
        FUZZ_CHECK(again && again->version == release->version && again->versionText == release->versionText
                && again->url.toString(QUrl::FullyEncoded) == url.toString(QUrl::FullyEncoded)
                && again->notes == release->notes,
            u"a release written as a feed reads as another: "_s + release->versionText + u" at "_s + url.toString());
    }
}

}

VELMORA_FUZZ_TARGET(release_feed, nullptr, run)
