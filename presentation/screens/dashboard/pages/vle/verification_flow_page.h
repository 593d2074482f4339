#pragma once

#include "presentation/screens/placeholder_page.h"

// The VLE tab's own navigator of the device check, the face pages and the browser; its issue
// replaces this placeholder.
class VerificationFlowPage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit VerificationFlowPage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("verificationFlowPage"), parent)
    { }
};
