#include "presentation/screens/dashboard/pages/video_gallery/static_video_item.h"

#include <QVBoxLayout>

#include "build_settings.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"

using namespace Qt::StringLiterals;

StaticVideoItem::StaticVideoItem(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"staticVideoItem"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_video = new IntroVideoDialog(BuildSettings::WELCOME_VIDEO_URL(), false, false, this);
    layout->addWidget(m_video);
    setFixedHeight(int(itemHeight()));
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        [this] { setFixedHeight(int(itemHeight())); });
}

double StaticVideoItem::itemHeight()
{
    return platform::ScreenUtil::h(150);
}
