#pragma once

#include "presentation/screens/code_of_conduct/policy_page.h"

// The harassment policy to accept or decline ("/harassmentPolicy").
class HarassmentPolicyPage final : public PolicyPage {
    Q_OBJECT
public:
    explicit HarassmentPolicyPage(QWidget* parent = nullptr);
};
