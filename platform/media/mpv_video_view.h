#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QSlider;
class QTimer;

namespace platform {

class MpvPlayer;

// A round-less flat button that draws one of the player's symbols in white.
class VideoControlButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Symbol { Play, Pause, Replay, Volume, Muted, FullScreen, ExitFullScreen };

    VideoControlButton(Symbol symbol, QWidget* parent);
    void setSymbol(Symbol symbol);
    Symbol symbol() const { return m_symbol; }
    QSize sizeHint() const override { return { 36, 36 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
};

// The picture, fitted inside on black, and the control bar along its bottom edge. The bar shows
// while the mouse moves or the clip is paused, and fades out once the mouse rests on a playing clip.
class VideoScreen final : public QWidget {
    Q_OBJECT
public:
    VideoScreen(MpvPlayer* player, QWidget* parent);

    QWidget* controls() const { return m_controls; }
    bool controlsShown() const { return m_controlsShown; }
    void showControls();

Q_SIGNALS:
    void fullScreenToggled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void togglePlayback();
    void updatePlayButton();
    // The seek bar's range and knob, and the time, from the player's length and place.
    void showPosition();
    void updateTime();
    void hideControlsWhenResting();
    void fadeControls(bool shown);

    QPointer<MpvPlayer> m_player;
    QWidget* m_controls = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    QTimer* m_restTimer = nullptr;
    VideoControlButton* m_playPause = nullptr;
    VideoControlButton* m_mute = nullptr;
    VideoControlButton* m_fullScreen = nullptr;
    QSlider* m_seek = nullptr;
    QSlider* m_volume = nullptr;
    QLabel* m_time = nullptr;
    bool m_controlsShown = true;
    bool m_ended = false;
    bool m_afterDoubleClick = false;

    friend class MpvVideoView;
};

// The player's standard view. Full screen moves the screen into a window of its own and back,
// while this widget keeps its place in its parent's layout.
class MpvVideoView final : public QWidget {
    Q_OBJECT
public:
    MpvVideoView(MpvPlayer* player, QWidget* parent);
    ~MpvVideoView() override;

    VideoScreen* screen() const { return m_screen; }
    bool isScreenFullScreen() const;
    void setScreenFullScreen(bool fullScreen);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VideoScreen* m_screen;
};

}
