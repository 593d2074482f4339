#pragma once

#include <QPointer>
#include <QWidget>

class FacePageCamera;
class QAbstractButton;
class QComboBox;
class QLabel;
class QScrollArea;

// The camera part of a face page, centred and scrollable on the black page: the round live
// picture of the open camera, the resolution list and, with more than one camera, "Switch
// camera"; when a listing found no camera, a line that says so and "Re-check available cameras".
class FaceCameraPart final : public QWidget {
    Q_OBJECT
public:
    static inline const QString switchCameraText = QStringLiteral("Switch camera");
    static inline const QString recheckText = QStringLiteral("Re-check available cameras");

    explicit FaceCameraPart(FacePageCamera& camera, QWidget* parent = nullptr);

    QComboBox* resolutionList() const { return m_resolutions; }
    QAbstractButton* switchButton() const { return m_switch; }
    QAbstractButton* recheckButton() const { return m_recheck; }
    QLabel* noCameraLabel() const { return m_noCamera; }
    // The live picture while a camera is open and has shown its first frame, else nullptr.
    QWidget* preview() const { return m_preview; }

    // Shows what belongs to the camera's state at the window's size.
    void refresh();

private:
    // The side of the preview's square: 0.45 of the window's height.
    int previewSide() const;

    FacePageCamera& m_camera;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_topGap = nullptr;
    QWidget* m_previewGap = nullptr;
    QWidget* m_previewBox = nullptr;
    QPointer<QWidget> m_preview;
    int m_previewCameraId = -1;
    QComboBox* m_resolutions = nullptr;
    QAbstractButton* m_switch = nullptr;
    QWidget* m_noCameraBox = nullptr;
    QLabel* m_noCamera = nullptr;
    QAbstractButton* m_recheck = nullptr;
};
