#pragma once

#include "presentation/screens/placeholder_page.h"

// The request-forms grid of the Inquiry tab; its issue replaces this placeholder.
class RequestFormsPage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit RequestFormsPage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("requestFormsPage"), parent)
    { }
};
