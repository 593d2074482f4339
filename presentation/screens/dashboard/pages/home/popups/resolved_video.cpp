/*
 * Builds the immutable record of a resolved link and its copy with a poster.
 */
#include "presentation/screens/dashboard/pages/home/popups/resolved_video.h"

ResolvedVideo::ResolvedVideo(VideoKind kind, QString value, std::optional<QString> poster)
    : m_kind(kind)
    , m_value(std::move(value))
    , m_poster(std::move(poster))
{ }

ResolvedVideo ResolvedVideo::withPoster(const std::optional<QString>& poster) const
{
    // A poster already present wins over the new one.
    if (!poster || m_poster)
        return *this;
    return ResolvedVideo(m_kind, m_value, poster);
}
