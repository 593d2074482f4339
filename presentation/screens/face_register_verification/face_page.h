#pragma once

#include <QString>
#include <QWidget>

class FaceCameraPart;
class FacePageCamera;
class QVBoxLayout;

// What the two face pages share: a black page that is the message host of its own snack bars,
// its camera, and the camera part over the free height above the page's panel. The cameras are
// listed (and the chosen one opened) as the page starts; the camera is closed when it goes.
class FacePage : public QWidget {
    Q_OBJECT
public:
    FacePageCamera& camera() const { return *m_camera; }
    FaceCameraPart* cameraPart() const { return m_cameraPart; }

protected:
    FacePage(const QString& objectName, QWidget* parent);

    // The page's own panel goes below the camera part.
    QVBoxLayout* pageLayout() const { return m_layout; }

private:
    FacePageCamera* m_camera = nullptr;
    FaceCameraPart* m_cameraPart = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
