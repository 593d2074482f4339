#pragma once

#include "presentation/screens/code_of_conduct/policy_page.h"

// The student code of conduct to accept or decline ("/codeOfConduct").
class CodeOfConductPage final : public PolicyPage {
    Q_OBJECT
public:
    explicit CodeOfConductPage(QWidget* parent = nullptr);
};
