#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "presentation/screens/face_register_verification/face_page.h"

class FaceConfirmPopup;
class FacePanel;

// Registers this computer with a photo of the student's face: the round live picture of the
// chosen camera and, below it, "Take Photo", which captures a picture, crops it to a square and
// asks in the confirm popup whether to register it; "Yes" hands it to FaceRegistrationProvider.
//
// Its photos go into a folder of their own inside the user's private temporary folder. The page
// keeps the paths of the files it wrote and deletes exactly those: after a registration, and all
// of them (the popup's photo too, the popup then hidden) when it closes.
class FaceRegistrationPage final : public FacePage {
    Q_OBJECT
public:
    static inline const QString loadingText = QStringLiteral("Registering your data...");
    static inline const QString takePhotoText = QStringLiteral("Take Photo");

    explicit FaceRegistrationPage(QWidget* parent = nullptr);
    ~FaceRegistrationPage() override;

    FacePanel* panel() const { return m_panel; }
    FaceConfirmPopup* confirmPopup() const { return m_popup; }
    // The files this page wrote that are still there to delete.
    const QStringList& writtenFiles() const { return m_written; }
    // The folder of the captures (mode 0700), made on first use; empty when it cannot be made.
    static QString capturesDir();

    // "Take Photo": the picture, its square, the popup.
    QCoro::Task<> takePictureMatchWindows();
    // The page's side of a registration of the photo at `photoPath`.
    QCoro::Task<> sendData(QString photoPath);
    // Deletes the files this page wrote, but the one the popup shows.
    void cleanupTempFiles();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    FacePanel* m_panel = nullptr;
    FaceConfirmPopup* m_popup = nullptr;
    QStringList m_written;
};
