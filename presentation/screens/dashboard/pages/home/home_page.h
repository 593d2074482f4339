#pragma once

#include "presentation/screens/placeholder_page.h"

// The Home tab's page; its issue replaces this placeholder.
class HomePage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("homePage"), parent)
    { }
};
