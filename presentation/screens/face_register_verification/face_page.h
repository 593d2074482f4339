#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "platform/widgets/animated_alert_dialog.h"

class FaceCameraPart;
class FacePageCamera;
class QVBoxLayout;

// What the two face pages share: a black page that is the message host of its own snack bars,
// its camera, and the camera part over the free height above the page's panel. The cameras are
// listed (and the chosen one opened) as the page starts; the camera is closed when it goes.
class FacePage : public QWidget {
    Q_OBJECT
public:
    static inline const QString cameraErrorTitle = QStringLiteral("Camera Error");
    static inline const QString cameraNotInitializedText
        = QStringLiteral("Camera is not initialized. Please try again.");
    static inline const QString captureFailedText = QStringLiteral("Failed to capture image. Please try again.");

    FacePageCamera& camera() const { return *m_camera; }
    FaceCameraPart* cameraPart() const { return m_cameraPart; }

    // The window height the face pages lay out for (the app frame's, else the screen's).
    static double windowHeight();

protected:
    FacePage(const QString& objectName, QWidget* parent);

    // The page's own panel goes below the camera part.
    QVBoxLayout* pageLayout() const { return m_layout; }
    // A dialog of `kind` after this turn, while the page is still there; its OK runs `onOk`.
    void showPageDialog(
        platform::AlertKind kind, const QString& message, const QString& title, std::function<void()> onOk = {});
    // showPageDialog of the error kind.
    void showPageErrorDialog(const QString& message, const QString& title, std::function<void()> onOk = {});

private:
    FacePageCamera* m_camera = nullptr;
    FaceCameraPart* m_cameraPart = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
