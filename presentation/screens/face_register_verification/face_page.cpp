/*
 * Sets up what a face page starts with: the black background, the snack bar host, the camera and
 * the camera part, in a layout to which a derived page adds its panel. The constructor finishes by
 * starting the camera listing, whose result arrives through the camera object. Error dialogs pass
 * through showPageDialog, which puts them off to a later turn.
 */
#include "presentation/screens/face_register_verification/face_page.h"

#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/screen_size_config.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/widgets/custom_dialog.h"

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
    // Started last, so that the camera part exists before the camera reports its first change. The
    // returned task is dropped on purpose: the operation runs on without it.
    m_camera->fetchCameras();
}

double FacePage::windowHeight()
{
    // A configured height of zero or less counts as not known yet, and the screen's height stands
    // in for it.
    const double configured = AppProvider::registry().of<ScreenSizeConfig>().height();
    return configured > 0 ? configured : platform::ScreenUtil::screenHeight();
}

void FacePage::showPageDialog(
    platform::AlertKind kind, const QString& message, const QString& title, std::function<void()> onOk)
{
    CustomDialog::showNextTurn(this, this, message, kind, std::move(onOk), title);
}

void FacePage::showPageErrorDialog(const QString& message, const QString& title, std::function<void()> onOk)
{
    showPageDialog(platform::AlertKind::Error, message, title, std::move(onOk));
}
