#pragma once

#include "presentation/screens/placeholder_card.h"

// The events strip in the home "Events" card; its issue replaces this placeholder.
class EventWidget final : public PlaceholderCard {
    Q_OBJECT
public:
    explicit EventWidget(QWidget* parent = nullptr)
        : PlaceholderCard(QStringLiteral("eventWidget"), parent)
    { }
};
