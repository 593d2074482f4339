#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "platform/ui/shared_result.h"
#include "presentation/screens/dashboard/pages/home/popups/resolved_video.h"

class VideoPoster;

// Plays any video link of a popup in the area its parent gives it: the media player for media
// files and streams, a web player for YouTube, other video sites and pages. The link's resolution
// comes from the preloader's cache when it is there, else the preloader resolves it. A poster (the
// video's picture when one is known, with a spinner) covers the area until the player is ready, or
// for at most the preloader's wait. The player is made once: a refresh of the parent keeps it,
// with its state and its view.
class DynamicUniversalVideoPlayer final : public QWidget {
    Q_OBJECT
public:
    // `onReady` is called once, when the player is ready (or has failed and shows its panel).
    DynamicUniversalVideoPlayer(QString link, std::function<void()> onReady, QWidget* parent = nullptr);
    ~DynamicUniversalVideoPlayer() override;

    const QString& link() const { return m_link; }
    // The resolution the player was made for; none while it is still coming.
    const std::optional<ResolvedVideo>& resolution() const { return m_resolution; }
    // The native or web player; nullptr until the resolution is there.
    QWidget* player() const { return m_player; }
    const std::optional<QString>& poster() const { return m_poster; }
    bool showsPoster() const { return m_showPoster; }
    VideoPoster* posterView() const { return m_posterView; }

    // Redraws from the state it has; the player and its view stay.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<> awaitResolution(
        QPointer<DynamicUniversalVideoPlayer> self, platform::SharedResult<ResolvedVideo> future);
    void buildPlayer(const ResolvedVideo& video);
    void onPlayerReady();
    void hidePoster();
    void layoutChildren();

    QString m_link;
    std::function<void()> m_onReady;
    std::optional<ResolvedVideo> m_known;
    std::optional<ResolvedVideo> m_resolution;
    bool m_showPoster = true;
    std::optional<QString> m_poster;
    QTimer m_posterTimer;
    QPointer<QWidget> m_player;
    VideoPoster* m_posterView = nullptr;
};
