#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "platform/widgets/youtube_player.h"

class IconButton;
class SharedPreferencesProvider;
class VideoProvider;

namespace platform {
class CircularProgressIndicator;
}

// The welcome video: one YouTube video, played in a black box wider than the video. The first time
// the video ends or the student closes the view, the video counts as watched: the backend is told
// and this computer remembers it. The dashboard shows it as a dialog with hidden controls and a
// close button; the video gallery shows it with controls and no close button. The full-screen
// button of the controls moves the video into a bigger popup and back.
class IntroVideoDialog final : public QWidget {
    Q_OBJECT
public:
    IntroVideoDialog(QString videoUrl, bool hidePlayerControls, bool showCloseButton, QWidget* parent = nullptr);
    ~IntroVideoDialog() override;

    // The dashboard's welcome dialog of `videoUrl`: controls hidden, with the close button, over a
    // black barrier of 54 %, 90 % of the window's width wide; a tap outside does not close it. Ends
    // when it has closed.
    static QCoro::Task<> showWelcome(const QWidget* context, QString videoUrl);

    // How the video plays in the view and in the full-screen popup.
    static platform::YoutubePlayerFlags inlineFlags(bool hidePlayerControls);
    static platform::YoutubePlayerFlags popupFlags();

    const QString& videoUrl() const { return m_videoUrl; }
    bool hidePlayerControls() const { return m_hidePlayerControls; }
    bool showsCloseButton() const { return m_showCloseButton; }
    // The inline player, once the view has set it up after its first frame.
    platform::YoutubePlayer* controller() const { return m_controller; }
    bool isReady() const { return m_ready; }
    bool isEndHandled() const { return m_endHandled; }

    // Marks the video watched, at most once a view: raises VideoProvider's flag, then reports it
    // and stores it on this computer, in that order. Touches nothing of the view once it waits, so
    // it may finish after the view has gone.
    QCoro::Task<> handleVideoEndOrClose();
    // Moves the video into the full-screen popup at its position and, once the popup has closed,
    // goes on playing here.
    QCoro::Task<> showFullscreenPopup();

    // The welcome dialog's size in `window` with `room` free for it inside the dialog's margins:
    // 90 % of the window's width at 16:7, narrower when the window is too low for that.
    static QSize welcomeSize(QSize window, QSize room);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 7 / 16; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The inline player has been made (controller() is set), once, after the view's first frame.
    void controllerCreated();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initializeVideo();
    void onPlayerStateChanged(platform::YoutubePlayer::State state);
    void onFullScreenEntered();
    void onClosePressed();
    void closeTopRoute();
    void layoutChildren();
    // The 16:9 player, centred in the view.
    QRect playerRect() const;

    QString m_videoUrl;
    bool m_hidePlayerControls;
    bool m_showCloseButton;
    VideoProvider& m_videoProvider;
    SharedPreferencesProvider& m_sharedPreferencesProvider;
    QPointer<platform::YoutubePlayer> m_controller;
    bool m_ready = false;
    bool m_endHandled = false;
    bool m_shown = false;
    // Set on the dashboard's welcome dialog: its size follows the window (sizeHint), keeping this
    // far from the edges of what holds it.
    std::optional<int> m_dialogMargin;
    platform::CircularProgressIndicator* m_progress = nullptr;
    IconButton* m_close = nullptr;
};
