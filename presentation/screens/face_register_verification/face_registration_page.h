#pragma once

#include "presentation/screens/face_register_verification/face_page.h"

// Registers this computer with a photo of the student's face: the round live picture of the
// chosen camera (its panel, the photo and the registration come with the registration itself).
class FaceRegistrationPage final : public FacePage {
    Q_OBJECT
public:
    explicit FaceRegistrationPage(QWidget* parent = nullptr);
};
