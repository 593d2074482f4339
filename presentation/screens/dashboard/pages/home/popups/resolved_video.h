#pragma once

#include <QString>

#include <optional>

// What kind of player shows a video link.
enum class VideoKind {
    direct, // a media file or stream the media player plays itself; the value is its address
    youtube, // a YouTube video; the value is its id
    embed, // a video site's player page, shown full size inside a local page; the value is its address
    page, // nothing better was found: the link is shown as a web page; the value is the trimmed link
};

// The outcome of resolving a video link: the kind of player, what it is given and, when the
// link's page named one, the address of a picture standing for the video.
class ResolvedVideo {
public:
    ResolvedVideo(VideoKind kind, QString value, std::optional<QString> poster = std::nullopt);

    VideoKind kind() const { return m_kind; }
    const QString& value() const { return m_value; }
    const std::optional<QString>& poster() const { return m_poster; }

    // The same record with `poster` added; unchanged when none is given or it already has one.
    ResolvedVideo withPoster(const std::optional<QString>& poster) const;

    bool operator==(const ResolvedVideo&) const = default;

private:
    VideoKind m_kind;
    QString m_value;
    std::optional<QString> m_poster;
};
