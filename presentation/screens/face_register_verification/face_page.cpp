#include "presentation/screens/face_register_verification/face_page.h"

#include <QVBoxLayout>

#include "platform/ui/snack_bar.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"

FacePage::FacePage(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    platform::SnackBar::setHost(this);

    m_camera = new FacePageCamera(this);
    m_cameraPart = new FaceCameraPart(*m_camera, this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_cameraPart, 1);
    m_camera->fetchCameras();
}
