#include "presentation/screens/dashboard/pages/video_gallery/static_video_item.h"

#include <QVBoxLayout>

#include <utility>

#include "app/providers/app_provider.h"
#include "app/providers/video_provider.h"
#include "build_settings.h"
#include "platform/ui/playback_gate.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/youtube_player.h"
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
    // The view makes its player after its first frame.
    connect(m_video, &IntroVideoDialog::controllerCreated, this, &StaticVideoItem::gatePlayer);
    setFixedHeight(int(itemHeight()));
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        [this] { setFixedHeight(int(itemHeight())); });
}

double StaticVideoItem::itemHeight()
{
    return platform::ScreenUtil::h(150);
}

void StaticVideoItem::gatePlayer()
{
    using State = platform::YoutubePlayer::State;
    platform::YoutubePlayer* player = m_video->controller();
    if (!player)
        return;
    const VideoProvider* welcome = &AppProvider::registry().of<VideoProvider>();
    auto* gate = new platform::PlaybackGate(this, player->gateControls());
    const auto onPlaying = [this, gate, player, welcome] {
        // The first start is the player's own; the student has seen the video in this run already.
        if (!std::exchange(m_started, true) && welcome->isVideoEnded()) {
            player->pause();
            return;
        }
        gate->started();
    };
    connect(player, &platform::YoutubePlayer::stateChanged, gate, [onPlaying](State state) {
        if (state == State::Playing)
            onPlaying();
    });
    // Closed or watched to its end in the welcome dialog: the start held under the dialog is not
    // made up for once the dialog has gone.
    connect(welcome, &platform::ChangeNotifier::changed, gate, [gate, welcome] {
        if (welcome->isVideoEnded())
            gate->release();
    });
    if (player->state() == State::Playing)
        onPlaying();
}
