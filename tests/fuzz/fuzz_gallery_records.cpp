// The video gallery's reply (a category's videos) on any object of the input, and the links its
// videos carry as the players read them: a YouTube link gives the id the player's page takes, any
// other the Vimeo player's address. The input itself is taken as a link too.
#include <QRegularExpression>
#include <QUrlQuery>

#include "core/models/vle_video_link.h"
#include "fuzz_json.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"

using namespace Qt::StringLiterals;

namespace {

// The id is one the page takes as it is, and it cannot end the page's script; the poster comes
// from the thumbnail host whatever the id.
void checkYoutubeLink(const QString& link)
{
    const std::optional<QString> id = platform::YoutubePlayer::convertUrlToId(link);
    if (!id)
        return;
    static const QRegularExpression idForm(u"^[A-Za-z0-9_-]{11}$"_s);
    FUZZ_CHECK(idForm.match(*id).hasMatch() || *id == link, u"a link read as the id \""_s + *id + u'"');
    const platform::YoutubePlayerSources sources = youtubePlayerSources(*id);
    const QString page = platform::YoutubePlayer::pageHtml(*id, {}, sources);
    FUZZ_CHECK(page.count(u"</script"_s, Qt::CaseInsensitive) == 1 && !page.contains(u"<!--"_s),
        u"the id \""_s + *id + u"\" ends the player page's script"_s);
    static const QString thumbnails = QUrl(youtubeThumbnailAddress(u"x"_s)).host();
    FUZZ_CHECK(sources.poster.isValid() && sources.poster.host() == thumbnails,
        u"the id \""_s + *id + u"\" moves the poster to "_s + sources.poster.toString());
}

// The id becomes one path segment of the player host, with the player's own settings after it.
void checkVimeoLink(const QString& link)
{
    const QString id = VideoPlayerWidget::extractVimeoId(link);
    const QUrl origin(u"https://player.vimeo.example"_s);
    const QUrl address = platform::VimeoPlayer::playerUrl(origin, id, VideoPlayerWidget::vimeoSettings());
    if (address.isEmpty())
        return;
    const QStringList segments = address.path(QUrl::FullyEncoded).split(u'/');
    FUZZ_CHECK(address.host() == origin.host() && address.scheme() == origin.scheme() && segments.size() == 3
            && segments.at(1) == u"video"_s && QUrl::fromPercentEncoding(segments.at(2).toLatin1()) == id
            && QUrlQuery(address).queryItems().size() == 7 && !address.hasFragment(),
        u"the link \""_s + link + u"\" gives the player address "_s + address.toString(QUrl::FullyEncoded));
}

void run(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    checkYoutubeLink(text);
    checkVimeoLink(text);
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        fuzz::checkRecord<VleVideoLink>(json);
        fuzz::checkList<VleVideoLink>(json, u"vle_video_link"_s);
        if (const std::optional<VleVideoLink> video = fuzz::readRecord<VleVideoLink>(json)) {
            FUZZ_CHECK(!video->displayTitle().isEmpty(), u"a video shown without a title: "_s + fuzz::compact(json));
            const QString link = video->videoLink().value_or(QString());
            if (VideoPlayerWidget::componentFor(video->videoType().value_or(QString()))
                == VideoPlayerWidget::Component::YouTube)
                checkYoutubeLink(link);
            else
                checkVimeoLink(link);
        }
    });
}

}

VELMORA_FUZZ_TARGET(gallery_records, nullptr, run)
