#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class Camera;

// The live picture of one open camera: its latest frame, scaled to cover the widget's box (the
// overflow is cut, the picture is never stretched) and clipped to a rounded rectangle. It paints
// the frame itself, so it clips like any other widget and sits inside scroll areas.
class CameraPreview final : public QWidget {
    Q_OBJECT
public:
    CameraPreview(Camera* camera, int cameraId, double cornerRadius, QWidget* parent = nullptr);

    int cameraId() const { return m_cameraId; }
    // Frames painted so far.
    int paintedFrames() const { return m_paintedFrames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<Camera> m_camera;
    int m_cameraId;
    double m_cornerRadius;
    int m_paintedFrames = 0;
};

}
