/*
 * Paints one camera's latest frame and repaints when the component announces a new one. The frame
 * is fetched at paint time rather than carried by the signal, so a late paint shows the newest
 * picture.
 */
#include "platform/modules/camera_preview.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/modules/camera.h"

namespace platform {

CameraPreview::CameraPreview(Camera* camera, int cameraId, double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_cameraId(cameraId)
    , m_cornerRadius(cornerRadius)
{
    setObjectName(QStringLiteral("cameraPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (camera) {
        connect(camera, &Camera::frameAvailable, this, [this](int id) {
            // The signal serves every camera of the component, so frames of the others are
            // ignored.
            if (id == m_cameraId)
                update();
        });
    }
}

void CameraPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    // A radius beyond half the shorter side is cut down: 40 in a 100x60 box becomes 30.
    const double radius = qMin(m_cornerRadius, qMin(box.width(), box.height()) / 2);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    p.fillRect(box, Qt::black);

    const QImage frame = m_camera ? m_camera->latestFrame(m_cameraId) : QImage();
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return;
    // Cover the box: the larger of the two scales, centred.
    const double scale = qMax(box.width() / frame.width(), box.height() / frame.height());
    // A 640x480 frame in a 200x200 box is scaled by 200/480 to about 267x200, losing some 33
    // pixels on each side.
    const QSizeF drawn(frame.width() * scale, frame.height() * scale);
    const QRectF target(
        box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
    p.drawImage(target, frame);
    ++m_paintedFrames;
}

}
