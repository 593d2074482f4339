#include "platform/ui/screen_util.h"

namespace platform {

ScreenUtil::State& ScreenUtil::state()
{
    static State s;
    return s;
}

void ScreenUtil::init(QSizeF windowSize, QSizeF designSize)
{
    State& s = state();
    s.window = windowSize;
    s.design = designSize;
    s.scaleWidth = designSize.width() > 0 ? windowSize.width() / designSize.width() : 1;
    s.scaleHeight = designSize.height() > 0 ? windowSize.height() / designSize.height() : 1;
    s.scaleText = s.scaleWidth;
}

MediaMetrics& MediaQuery::metrics()
{
    static MediaMetrics m;
    return m;
}

}
