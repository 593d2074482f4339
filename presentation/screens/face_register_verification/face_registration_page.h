#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <vector>

#include "app/providers/face_outcome.h"
#include "platform/storage/owned_file.h"
#include "presentation/screens/face_register_verification/face_page.h"

class FaceConfirmPopup;
class FacePanel;

// Registers this computer with a photo of the student's face: the round live picture of the
// chosen camera and, below it, "Take Photo", which captures a picture, crops it to a square and
// asks in the confirm popup whether to register it; "Yes" hands it to FaceRegistrationProvider,
// whose outcome the page shows: the success dialog, whose OK leads to the dashboard's Home tab, or
// the dialog that says what went wrong.
//
// Its photos go into a folder of their own inside the user's private temporary folder. The page
// holds each file it wrote, and a photo goes when its holder does: after a registration, all but
// the one the popup shows; when the page closes, all of them (the popup, if it shows one of them,
// then hidden).
class FaceRegistrationPage final : public FacePage {
    Q_OBJECT
public:
    static inline const QString loadingText = QStringLiteral("Registering your data...");
    static inline const QString takePhotoText = QStringLiteral("Take Photo");

    explicit FaceRegistrationPage(QWidget* parent = nullptr);
    ~FaceRegistrationPage() override;

    FacePanel* panel() const { return m_panel; }
    FaceConfirmPopup* confirmPopup() const { return m_popup; }
    // The files this page wrote and still holds, oldest first.
    QStringList writtenFiles() const;
    // The folder of the captures (mode 0700), made on first use; empty when it cannot be made.
    static QString capturesDir();

    // "Take Photo": the picture, its square, the popup.
    QCoro::Task<> takePictureMatchWindows();
    // The page's side of a registration of the photo at `photoPath`; once it has ended, that
    // photo goes, and the others as cleanupTempFiles lets them go.
    QCoro::Task<> sendData(QString photoPath);
    // Lets go of the files this page wrote, which deletes them, but the one the popup shows.
    void cleanupTempFiles();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // A dialog outcome after this turn, a pass at once (the success dialog).
    void showOutcome(const FaceOutcome& outcome);
    void showSuccessDialog();

    FacePanel* m_panel = nullptr;
    FaceConfirmPopup* m_popup = nullptr;
    std::vector<platform::OwnedFile> m_written;
};
