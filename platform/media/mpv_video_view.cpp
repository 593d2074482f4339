/*
 * Shows the player's pictures with a bar of controls over them, and moves that area between its
 * place in the view and a full-screen window of its own. Clicks and keys become calls on the
 * player, whose signals then bring the symbols, sliders and time text up to date. The screen asks
 * for full screen by a signal, and the view answers by changing the screen's parent. The bar
 * depends on a shown flag, a rest timer and a fade: activity shows it and restarts the timer, and
 * a timeout during playback fades it out.
 */
#include "platform/media/mpv_video_view.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QSlider>
#include <QTimer>

#include <cmath>

#include "platform/media/mpv_player.h"

namespace platform {

namespace {

constexpr int kRestMs = 2500;
constexpr int kFadeMs = 200;
constexpr int kBarHeight = 48;

// Seconds are cut off, not rounded, and hours appear only when there are some: 75.9 gives 1:15 and
// 3725 gives 1:02:05. A negative, infinite or NaN value gives 0:00.
QString clock(double seconds)
{
    const int total = std::isfinite(seconds) && seconds > 0 ? int(seconds) : 0;
    const int hours = total / 3600;
    const int minutes = total / 60 % 60;
    const int rest = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

// Mouse presses on a slider jump to where they are, as on a seek bar anywhere.
class SeekBarStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton | Qt::MiddleButton;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The negative margin lets the knob stand out 4px above and below the groove: 4 + 4 + 4 makes its
// 12px.
const char* kSliderStyle
    = "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,90); border-radius: 2px; }"
      "QSlider::sub-page:horizontal { background: #ffffff; border-radius: 2px; }"
      "QSlider::handle:horizontal { background: #ffffff; width: 12px; height: 12px;"
      " margin: -4px 0; border-radius: 6px; }";

}

VideoControlButton::VideoControlButton(Symbol symbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
    // Without focus of their own, the buttons leave Space, F and Escape to the screen after a
    // click.
    setFocusPolicy(Qt::NoFocus);
}

void VideoControlButton::setSymbol(Symbol symbol)
{
    // Each position report ends up here, so an unchanged symbol must not cause a repaint.
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void VideoControlButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse())
        p.fillRect(rect(), QColor(255, 255, 255, 30));
    const QColor white(Qt::white);
    // Symbols lie in a centred square half as wide as the button's shorter side. Points are
    // fractions of that side from its left and top edges, so the drawing scales with the button.
    const qreal s = std::min(width(), height()) * 0.5;
    const QPointF c = QRectF(rect()).center();
    const qreal l = c.x() - s / 2;
    const qreal t = c.y() - s / 2;
    QPainterPath path;
    switch (m_symbol) {
    case Symbol::Play:
        path.moveTo(l + s * 0.15, t);
        path.lineTo(l + s, t + s / 2);
        path.lineTo(l + s * 0.15, t + s);
        path.closeSubpath();
        p.fillPath(path, white);
        break;
    case Symbol::Pause:
        p.fillRect(QRectF(l + s * 0.1, t, s * 0.3, s), white);
        p.fillRect(QRectF(l + s * 0.6, t, s * 0.3, s), white);
        break;
    case Symbol::Replay: {
        p.setPen(QPen(white, s * 0.14, Qt::SolidLine, Qt::RoundCap));
        const QRectF ring(l + s * 0.1, t + s * 0.1, s * 0.8, s * 0.8);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at 100 and sweeping 290 ends at 30, which leaves 70 degrees open near the top for the
        // arrow head.
        p.drawArc(ring, 100 * 16, 290 * 16);
        path.moveTo(c.x() - s * 0.05, t - s * 0.08);
        path.lineTo(c.x() - s * 0.05, t + s * 0.3);
        path.lineTo(c.x() - s * 0.35, t + s * 0.1);
        path.closeSubpath();
        p.fillPath(path, white);
        break;
    }
    case Symbol::Volume:
    case Symbol::Muted: {
        path.moveTo(l, t + s * 0.35);
        path.lineTo(l + s * 0.25, t + s * 0.35);
        path.lineTo(l + s * 0.55, t + s * 0.05);
        path.lineTo(l + s * 0.55, t + s * 0.95);
        path.lineTo(l + s * 0.25, t + s * 0.65);
        path.lineTo(l, t + s * 0.65);
        path.closeSubpath();
        p.fillPath(path, white);
        p.setPen(QPen(white, s * 0.1, Qt::SolidLine, Qt::RoundCap));
        if (m_symbol == Symbol::Volume) {
            // From -60 to 60 degrees, so both waves bulge to the right, away from the speaker.
            p.drawArc(QRectF(l + s * 0.35, t + s * 0.25, s * 0.5, s * 0.5), -60 * 16, 120 * 16);
            p.drawArc(QRectF(l + s * 0.25, t + s * 0.05, s * 0.85, s * 0.9), -60 * 16, 120 * 16);
        } else {
            p.drawLine(QPointF(l + s * 0.7, t + s * 0.3), QPointF(l + s, t + s * 0.7));
            p.drawLine(QPointF(l + s, t + s * 0.3), QPointF(l + s * 0.7, t + s * 0.7));
        }
        break;
    }
    case Symbol::FullScreen:
    case Symbol::ExitFullScreen: {
        p.setPen(QPen(white, s * 0.12, Qt::SolidLine, Qt::SquareCap));
        const qreal k = s * 0.3;
        const bool out = m_symbol == Symbol::FullScreen;
        // Four corners, pointing out (enter) or in (leave).
        const QPointF corners[] = { { l, t }, { l + s, t }, { l + s, t + s }, { l, t + s } };
        const QPointF dirs[] = { { 1, 1 }, { -1, 1 }, { -1, -1 }, { 1, -1 } };
        for (int i = 0; i < 4; ++i) {
            // Both arms of a corner start at `o`. With s = 20 the arms are 6 long: at the top left
            // of the square, entering draws from (0, 0) to (6, 0) and (0, 6), while leaving starts
            // inside at (6, 6) and draws to (0, 6) and (6, 0).
            const QPointF o = out ? corners[i] : corners[i] + QPointF(dirs[i].x() * k, dirs[i].y() * k);
            const qreal dx = out ? dirs[i].x() * k : -dirs[i].x() * k;
            const qreal dy = out ? dirs[i].y() * k : -dirs[i].y() * k;
            p.drawLine(o, o + QPointF(dx, 0));
            p.drawLine(o, o + QPointF(0, dy));
        }
        break;
    }
    }
}

VideoScreen::VideoScreen(MpvPlayer* player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
{
    setObjectName(QStringLiteral("videoScreen"));
    // paintEvent() fills the whole area itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button pressed too, since they bring the controls back.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Comes before the connections and the first update below, which use the widgets and the timer
    // made here.
    buildControls();
    connect(player, &MpvPlayer::frameRendered, this, qOverload<>(&QWidget::update));
    connect(player, &MpvPlayer::pausedChanged, this, [this](bool paused) {
        updatePlayButton();
        if (paused)
            showControls();
        else
            m_restTimer->start();
    });
    // The flag is kept here as well as in the player, because the button, the rest timer and a
    // click all treat an ended clip differently from a paused one.
    connect(player, &MpvPlayer::endOfFile, this, [this] {
        m_ended = true;
        updatePlayButton();
        showControls();
    });
    // A position more than 50 ms before the end means the clip was moved back or started again.
    // For a clip of 10 s, 9.94 clears the flag, while a late report of 9.97 leaves the replay
    // symbol in place.
    connect(player, &MpvPlayer::positionChanged, this, [this](double seconds) {
        if (seconds < m_player->duration() - 0.05)
            m_ended = false;
        updatePlayButton();
        showPosition();
    });
    connect(player, &MpvPlayer::durationChanged, this, [this] { showPosition(); });
    connect(player, &MpvPlayer::volumeChanged, this, [this](int volume) {
        // Otherwise the slider's handler would send the value back to the player, and unmute it if
        // it is above 0.
        const QSignalBlocker block(m_volume);
        m_volume->setValue(volume);
    });
    connect(player, &MpvPlayer::mutedChanged, this, [this](bool muted) {
        m_mute->setSymbol(muted ? VideoControlButton::Symbol::Muted : VideoControlButton::Symbol::Volume);
    });
    // A clip opened ahead (paused, its first picture drawn) has its length, place, sound and state
    // already: the view shows them from the start instead of waiting for changes that came before it.
    showPosition();
    m_mute->setSymbol(player->isMuted() ? VideoControlButton::Symbol::Muted : VideoControlButton::Symbol::Volume);
    updatePlayButton();
}

void VideoScreen::buildControls()
{
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("videoControls"));
    m_controls->setMouseTracking(true);
    m_controls->installEventFilter(this);
    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(6);

    m_playPause = new VideoControlButton(VideoControlButton::Symbol::Play, m_controls);
    m_playPause->setObjectName(QStringLiteral("videoPlayPause"));
    m_playPause->setToolTip(tr("Play or pause"));
    connect(m_playPause, &QAbstractButton::clicked, this, &VideoScreen::togglePlayback);

    m_seek = new QSlider(Qt::Horizontal, m_controls);
    m_seek->setObjectName(QStringLiteral("videoSeek"));
    // A click on the groove goes there and holds the knob, rather than stepping a page further.
    auto* clickToPlace = new SeekBarStyle;
    // A widget does not take ownership of its style; the parent makes it go with the slider.
    clickToPlace->setParent(m_seek);
    m_seek->setStyle(clickToPlace);
    m_seek->setStyleSheet(QLatin1String(kSliderStyle));
    m_seek->setFocusPolicy(Qt::NoFocus);
    // The slider counts milliseconds; its range stays empty until a length is known.
    m_seek->setRange(0, 0);
    m_seek->setPageStep(0);
    // A drag seeks once, when the knob is let go: a value of 12500 becomes 12.5 seconds.
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        if (m_player)
            m_player->seek(m_seek->value() / 1000.0);
    });
    // Actions other than SliderMove, such as a single step, seek at once. The signal comes before
    // value() changes, so the new place is read from sliderPosition().
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && m_player)
            m_player->seek(m_seek->sliderPosition() / 1000.0);
    });

    m_time = new QLabel(m_controls);
    m_time->setObjectName(QStringLiteral("videoTime"));
    m_time->setStyleSheet(QStringLiteral("color: white; font-size: 13px;"));

    m_mute = new VideoControlButton(VideoControlButton::Symbol::Volume, m_controls);
    m_mute->setObjectName(QStringLiteral("videoMute"));
    m_mute->setToolTip(tr("Mute"));
    // The symbol is left alone here and follows when the player reports mutedChanged.
    connect(m_mute, &QAbstractButton::clicked, this, [this] {
        if (m_player)
            m_player->setMuted(!m_player->isMuted());
    });

    m_volume = new QSlider(Qt::Horizontal, m_controls);
    m_volume->setObjectName(QStringLiteral("videoVolume"));
    m_volume->setStyleSheet(QLatin1String(kSliderStyle));
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_volume->setRange(0, 100);
    // Set before the handler below is connected, so the starting value is not sent back to the
    // player.
    m_volume->setValue(m_player ? m_player->volume() : 100);
    m_volume->setFixedWidth(80);
    // Moving the slider above 0 while muted also brings the sound back; moving it to 0 leaves the
    // mute as it is.
    connect(m_volume, &QSlider::valueChanged, this, [this](int volume) {
        if (!m_player)
            return;
        m_player->setVolume(volume);
        if (m_player->isMuted() && volume > 0)
            m_player->setMuted(false);
    });

    m_fullScreen = new VideoControlButton(VideoControlButton::Symbol::FullScreen, m_controls);
    m_fullScreen->setObjectName(QStringLiteral("videoFullScreen"));
    m_fullScreen->setToolTip(tr("Full screen"));
    // Only passes the wish on: the view holding this screen does the move.
    connect(m_fullScreen, &QAbstractButton::clicked, this, &VideoScreen::fullScreenToggled);

    row->addWidget(m_playPause);
    row->addWidget(m_seek, 1);
    row->addWidget(m_time);
    row->addWidget(m_mute);
    row->addWidget(m_volume);
    row->addWidget(m_fullScreen);

    m_opacity = new QGraphicsOpacityEffect(m_controls);
    m_opacity->setOpacity(1.0);
    m_controls->setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(kFadeMs);
    // The same animation fades in and out, and the flag tells which one ended. Hiding waits for
    // the end of a fade-out, so the bar stays visible while it fades.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_controlsShown)
            m_controls->hide();
    });

    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(kRestMs);
    connect(m_restTimer, &QTimer::timeout, this, &VideoScreen::hideControlsWhenResting);
}

void VideoScreen::togglePlayback()
{
    if (!m_player)
        return;
    // An ended clip is played again whatever the pause state says; the player goes back to the
    // start by itself.
    if (m_player->isPaused() || m_ended)
        m_player->play();
    else
        m_player->pause();
}

void VideoScreen::updatePlayButton()
{
    using Symbol = VideoControlButton::Symbol;
    if (!m_player)
        return;
    if (m_ended)
        m_playPause->setSymbol(Symbol::Replay);
    else
        m_playPause->setSymbol(m_player->isPaused() ? Symbol::Play : Symbol::Pause);
}

// The range is set before the value, because the slider clamps to it: 83.25 s of a 120 s clip is
// 83250 in 0 to 120000. While the knob is held it stays under the mouse, but the time text keeps
// following the player.
void VideoScreen::showPosition()
{
    if (!m_player)
        return;
    m_seek->setRange(0, std::max(0, int(m_player->duration() * 1000)));
    if (!m_seek->isSliderDown())
        m_seek->setValue(int(m_player->position() * 1000));
    updateTime();
}

void VideoScreen::updateTime()
{
    if (!m_player)
        return;
    m_time->setText(clock(m_player->position()) + QStringLiteral(" / ") + clock(m_player->duration()));
}

// Counts as activity: each call restarts the rest timer, while the fade-in starts only if the bar
// was hidden or on its way out.
void VideoScreen::showControls()
{
    if (!m_controlsShown) {
        m_controlsShown = true;
        m_controls->show();
        m_fade->stop();
        // Starting from the present opacity lets a half-finished fade-out turn round without a
        // jump.
        m_fade->setStartValue(m_opacity->opacity());
        m_fade->setEndValue(1.0);
        m_fade->start();
    }
    // Undoes the blank cursor that a fade-out sets in full screen.
    unsetCursor();
    m_restTimer->start();
}

void VideoScreen::hideControlsWhenResting()
{
    // Stays while the clip waits, or the mouse is on the bar itself.
    if (!m_player || m_player->isPaused() || m_ended || m_controls->underMouse() || m_seek->isSliderDown()) {
        // The timer is single-shot, so it is started again; a mouse lying still on the bar sends
        // nothing that would do so.
        m_restTimer->start();
        return;
    }
    fadeControls(false);
}

void VideoScreen::fadeControls(bool shown)
{
    if (shown) {
        showControls();
        return;
    }
    if (!m_controlsShown)
        return;
    // Cleared at once rather than when the fade ends, so that a mouse move during the fade brings
    // the bar back.
    m_controlsShown = false;
    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
    if (isFullScreen())
        setCursor(Qt::BlankCursor);
}

void VideoScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_player && !m_player->frame().isNull()) {
        const QImage& frame = m_player->frame();
        // The picture keeps its shape and is centred, with black around it: 1920x1080 on an
        // 800x600 screen is drawn as 800x450 at (0, 75).
        const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, frame);
    }
    // A fade-out has cleared the flag already, so the running animation is asked as well;
    // otherwise the shade would vanish before the bar does.
    if (m_controlsShown || m_fade->state() == QAbstractAnimation::Running) {
        // A shade under the bar keeps its white symbols readable on a bright picture.
        const QRect band(0, height() - kBarHeight * 2, width(), kBarHeight * 2);
        QLinearGradient shade(band.topLeft(), band.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        // The shade fades with the bar: its lower edge has alpha 150 at full opacity and 75
        // halfway.
        shade.setColorAt(1, QColor(0, 0, 0, int(150 * m_opacity->opacity())));
        p.fillRect(band, shade);
    }
}

void VideoScreen::resizeEvent(QResizeEvent*)
{
    // The bar lies over the picture and is in no layout, so it is placed along the lower edge by
    // hand.
    m_controls->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
}

void VideoScreen::mouseMoveEvent(QMouseEvent* event)
{
    showControls();
    QWidget::mouseMoveEvent(event);
}

void VideoScreen::mouseReleaseEvent(QMouseEvent* event)
{
    // A double click arrives as press, release, double click, release. The first release toggles,
    // the double click toggles back, and the flag makes the last release do nothing, so playback
    // ends as it began.
    if (event->button() == Qt::LeftButton && !m_afterDoubleClick)
        togglePlayback();
    m_afterDoubleClick = false;
    showControls();
}

void VideoScreen::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The first click of the pair toggled the playback; the pair means full screen only.
        m_afterDoubleClick = true;
        togglePlayback();
        Q_EMIT fullScreenToggled();
    }
}

void VideoScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (isFullScreen()) {
            Q_EMIT fullScreenToggled();
            return;
        }
        // Outside full screen the key goes on to the base class, which leaves it to the parent
        // widgets.
        break;
    case Qt::Key_Space:
        togglePlayback();
        showControls();
        return;
    case Qt::Key_F:
        Q_EMIT fullScreenToggled();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void VideoScreen::closeEvent(QCloseEvent* event)
{
    // Closing the full-screen window brings the picture back into its place.
    if (isWindow()) {
        // The close is refused because the screen lives on as a child of the view.
        event->ignore();
        Q_EMIT fullScreenToggled();
        return;
    }
    QWidget::closeEvent(event);
}

void VideoScreen::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The bar may have stayed only because the mouse was on it, so a full wait begins as the mouse
    // leaves.
    m_restTimer->start();
}

bool VideoScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A move over the bar is activity like one over the picture; the event still goes on to the
    // bar.
    if (watched == m_controls && event->type() == QEvent::MouseMove)
        showControls();
    return QWidget::eventFilter(watched, event);
}

// The view keeps the place in the surrounding layout, while the screen inside it draws and takes
// input. Its black background is what remains there while the screen is in its own window.
MpvVideoView::MpvVideoView(MpvPlayer* player, QWidget* parent)
    : QWidget(parent)
    , m_screen(new VideoScreen(player, this))
{
    setObjectName(QStringLiteral("videoView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setMinimumSize(160, 90);
    connect(m_screen, &VideoScreen::fullScreenToggled, this, [this] { setScreenFullScreen(!isScreenFullScreen()); });
}

// A screen that is still a child is deleted by the base class.
MpvVideoView::~MpvVideoView()
{
    // A screen in a window of its own is not our child any more.
    if (m_screen->parentWidget() != this)
        delete m_screen;
}

bool MpvVideoView::isScreenFullScreen() const
{
    // The screen's parent is itself the record of the state, so changing that parent elsewhere
    // would change the answer here.
    return m_screen->parentWidget() != this;
}

// Changing the parent hides a widget, so both directions show the screen again. It is the same
// object throughout, and its connections to the player stay in place.
void MpvVideoView::setScreenFullScreen(bool fullScreen)
{
    if (fullScreen == isScreenFullScreen())
        return;
    using Symbol = VideoControlButton::Symbol;
    if (fullScreen) {
        m_screen->setParent(nullptr, Qt::Window);
        m_screen->m_fullScreen->setSymbol(Symbol::ExitFullScreen);
        m_screen->showFullScreen();
        m_screen->activateWindow();
        m_screen->setFocus();
    } else {
        m_screen->setParent(this);
        m_screen->m_fullScreen->setSymbol(Symbol::FullScreen);
        // The screen still has its full-screen size, and the view may have been resized meanwhile
        // without passing that on.
        m_screen->setGeometry(rect());
        m_screen->show();
        m_screen->unsetCursor();
    }
    m_screen->showControls();
}

void MpvVideoView::resizeEvent(QResizeEvent*)
{
    // In a window of its own the screen's size is not the view's to set.
    if (!isScreenFullScreen())
        m_screen->setGeometry(rect());
}

}
