#pragma once

#include <QCoroTask>

#include "presentation/screens/face_register_verification/face_page.h"

class FacePanel;

// Opens the learning environment once a fresh photo of the student's face matches the one
// registered for this computer: the round live picture of the chosen camera and, below it, "Verify",
// which takes a picture, crops it to a square and has FaceVerificationProvider compare it. The
// face service's settings are asked for each time the page opens. The photo stays in memory: the
// page writes no file.
class FaceVerificationPage final : public FacePage {
    Q_OBJECT
public:
    static inline const QString loadingText = QStringLiteral("Verifying you...");
    static inline const QString verifyText = QStringLiteral("Verify");

    explicit FaceVerificationPage(QWidget* parent = nullptr);

    FacePanel* panel() const { return m_panel; }

    // Asks for the face service's settings, without waiting for them.
    QCoro::Task<> getFaceIDKeys();
    // "Verify": verify() as the provider's verification, the provider loading while it runs.
    QCoro::Task<> takePicture();
    // An error dialog after this turn, while the page is shown.
    void showErrorDialog(const QString& message, const QString& title);
    // Whether `email` (as typed at the login) is the exempt address: the build's setting in small
    // letters, or with a capital first letter. Nobody is exempt while the setting is empty.
    static bool isExemptEmail(const QString& email);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The checks, the picture, the exemption, then the comparison.
    QCoro::Task<> verify();

    FacePanel* m_panel = nullptr;
    bool m_opened = false;
};
