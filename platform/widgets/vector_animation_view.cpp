/*
 * Reads an animation file whole, has the animation module parse it, and draws one frame at a time
 * into an image that painting only copies to the screen. setSource() fills the loaded state and
 * clear() empties it. The show and hide handlers set the visibility flag, and updatePlayback()
 * turns that flag and the loaded state into a running or stopped timer. On a tick, advance() picks
 * the frame from the elapsed time and renderFrame() draws it and asks for a repaint.
 */
#include "platform/widgets/vector_animation_view.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>

#include <cmath>

#include "platform/modules/module_loader.h"
#include "platform/modules/vector_animation.h"

Q_LOGGING_CATEGORY(lcVectorAnimation, "velmora.platform.animation")

namespace platform {

VectorAnimationView::VectorAnimationView(QWidget* parent)
    : QWidget(parent)
{
    // Qt's default coarse timer may be off by about 5 % of its interval, which would space the
    // frames unevenly.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VectorAnimationView::advance);
}

VectorAnimationView::~VectorAnimationView() = default;

bool VectorAnimationView::setSource(const QString& path)
{
    // The old animation goes first, so each early return below leaves an empty view, while
    // source() still gives the path that was asked for.
    clear();
    m_source = path;
    if (path.isEmpty())
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcVectorAnimation).noquote() << "cannot open animation" << path << ":" << file.errorString();
        return false;
    }
    const QByteArray json = file.readAll();
    VectorAnimationFactory* factory = ModuleLoader::vectorAnimationFactory();
    if (!factory) {
        qCWarning(lcVectorAnimation).noquote() << "no animation module:" << ModuleLoader::lastError();
        return false;
    }
    // Read through QFile so that resource paths work.
    auto animation = factory->load(json, path, QFileInfo(path).absolutePath());
    const QSize viewport = animation ? animation->size() : QSize();
    // advance() takes a remainder by the frame count and the interval below divides by the rate,
    // so neither may be zero. Writing the rate test as a negation also turns away NaN.
    if (!animation || animation->frameCount() == 0 || !(animation->frameRate() > 0) || viewport.isEmpty()) {
        qCWarning(lcVectorAnimation).noquote() << "not a playable animation:" << path;
        return false;
    }

    m_animation = std::move(animation);
    m_frameCount = m_animation->frameCount();
    m_frameRate = m_animation->frameRate();
    m_intrinsicSize = viewport;
    // 60 frames a second give 1000 / 60 = 16.67, rounded to 17 ms. Above 2000 a second the
    // rounding gives 0, which would make the timer fire without pause, hence the lower bound of 1.
    m_timer.setInterval(qMax(1, int(std::lround(1000.0 / m_frameRate))));
    updateGeometry();
    renderFrame();
    updatePlayback();
    return true;
}

QSize VectorAnimationView::sizeHint() const
{
    return m_intrinsicSize;
}

void VectorAnimationView::clear()
{
    m_timer.stop();
    m_animation.reset();
    m_frameCount = 0;
    m_frameRate = 0;
    m_intrinsicSize = QSize();
    m_frame = 0;
    m_resumeFrame = 0;
    m_image = QImage();
    updateGeometry();
    update();
}

void VectorAnimationView::updatePlayback()
{
    // A single frame is a still picture and needs no timer.
    const bool play = m_animation && m_shown && m_frameCount > 1;
    if (play == m_timer.isActive())
        return;
    if (play) {
        // The start frame and the clock are reset together, so time spent hidden does not count as
        // played.
        m_resumeFrame = m_frame;
        m_clock.start();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void VectorAnimationView::advance()
{
    // Frames follow the clock rather than the tick count, so a slow paint skips frames instead of
    // slowing the animation down.
    const qint64 elapsedFrames = qint64(double(m_clock.elapsed()) * m_frameRate / 1000.0);
    // With 60 frames at 30 a second, resumed at frame 50, 500 ms make 15 frames: 65 % 60 shows
    // frame 5.
    const int frame = int((m_resumeFrame + elapsedFrames) % m_frameCount);
    if (frame == m_frame)
        return;
    m_frame = frame;
    renderFrame();
    Q_EMIT frameChanged(m_frame);
}

void VectorAnimationView::renderFrame()
{
    if (!m_animation)
        return;
    const qreal dpr = devicePixelRatioF();
    // Sizes are in device pixels from here: a 100 x 100 box at ratio 2 gives 200 x 200, and a 2:1
    // animation is fitted to 200 x 100.
    const QSize box = (QSizeF(contentsRect().size()) * dpr).toSize();
    const QSize fitted = m_intrinsicSize.scaled(box, Qt::KeepAspectRatio);
    if (fitted.isEmpty()) {
        m_image = QImage();
        return;
    }
    if (m_image.size() != fitted)
        m_image = QImage(fitted, QImage::Format_ARGB32_Premultiplied);
    // The image is reused while its size stays the same, so the previous frame must be wiped
    // first.
    m_image.fill(Qt::transparent);
    m_animation->render(m_frame, m_image);
    m_image.setDevicePixelRatio(dpr);
    update();
}

void VectorAnimationView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QSizeF size = m_image.deviceIndependentSize();
    const QRectF box = contentsRect();
    painter.drawImage(
        QPointF(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2), m_image);
}

void VectorAnimationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Renders the current frame again even when paused, since the image is made for one size.
    renderFrame();
}

void VectorAnimationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
    updatePlayback();
}

void VectorAnimationView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    updatePlayback();
}

}
