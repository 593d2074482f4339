#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

class NativePreload;

// Plays a media file or stream of a popup with the media player: the prepared one when the
// preloader opened it, otherwise one opened now. It starts playing once it is ready; a file that
// fails before its first picture shows the fallback panel instead, and stays silent.
class NativeVideoPlayer final : public QWidget {
    Q_OBJECT
public:
    NativeVideoPlayer(QString url, QString link, std::function<void()> onReady, QWidget* parent = nullptr);
    ~NativeVideoPlayer() override;

    const QString& url() const { return m_url; }
    bool isReady() const { return m_ready; }
    bool isFailed() const { return m_failed; }
    const std::shared_ptr<NativePreload>& media() const { return m_media; }

    // Only the first call counts: marks the player ready, tells the owner and starts playback
    // (unless it failed).
    void markReady();

private:
    static QCoro::Task<> waitForMedia(QPointer<NativeVideoPlayer> self, std::shared_ptr<NativePreload> media);
    void showFallback();

    QString m_url;
    QString m_link;
    std::function<void()> m_onReady;
    std::shared_ptr<NativePreload> m_media;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_fallback;
    bool m_ready = false;
    bool m_failed = false;
};
