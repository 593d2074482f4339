/*
 * Holds the process-wide scaling factors and media information, and emits one shared signal after
 * new values are stored, so slots read the new ones.
 */
#include "platform/ui/screen_util.h"

namespace platform {

ScreenUtil::State& ScreenUtil::state()
{
    static State s;
    return s;
}

ScreenMetrics* ScreenMetrics::instance()
{
    static ScreenMetrics* metrics = new ScreenMetrics;
    return metrics;
}

void ScreenUtil::init(QSizeF windowSize, QSizeF designSize)
{
    State& s = state();
    if (s.window == windowSize && s.design == designSize)
        return;
    s.window = windowSize;
    s.design = designSize;
    // A 720 x 1035 window on a 360 x 690 design gives 2 and 1.5; a design side of zero or less
    // gives 1.
    s.scaleWidth = designSize.width() > 0 ? windowSize.width() / designSize.width() : 1;
    s.scaleHeight = designSize.height() > 0 ? windowSize.height() / designSize.height() : 1;
    s.scaleText = s.scaleWidth;
    Q_EMIT ScreenMetrics::instance()->changed();
}

void MediaQuery::set(const MediaMetrics& m)
{
    MediaMetrics& current = metrics();
    // Compared before the assignment, because `current` refers to the stored value itself.
    const bool same
        = current.size == m.size && current.textScale == m.textScale && current.devicePixelRatio == m.devicePixelRatio;
    current = m;
    if (!same)
        Q_EMIT ScreenMetrics::instance()->changed();
}

MediaMetrics& MediaQuery::metrics()
{
    static MediaMetrics m;
    return m;
}

}
