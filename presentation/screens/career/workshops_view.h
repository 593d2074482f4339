#pragma once

#include "presentation/screens/career/career_tab_views.h"

// The Workshops tab; until its list is built, the shared "not available yet" page.
class WorkshopsView final : public CareerTabPlaceholder {
    Q_OBJECT
public:
    explicit WorkshopsView(QWidget* parent = nullptr)
        : CareerTabPlaceholder(QStringLiteral("workshopsView"), parent)
    { }
};
