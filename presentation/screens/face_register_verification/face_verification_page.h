#pragma once

#include "presentation/screens/face_register_verification/face_page.h"

// Opens the learning environment once a fresh photo of the student's face matches the one
// registered for this computer: the round live picture of the chosen camera (its panel and the
// comparison come with the verification itself).
class FaceVerificationPage final : public FacePage {
    Q_OBJECT
public:
    explicit FaceVerificationPage(QWidget* parent = nullptr);
};
