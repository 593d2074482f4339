#pragma once

#include "presentation/screens/placeholder_card.h"

// The noticeboard in the home "Noticeboard" card; its issue replaces this placeholder.
class UpdatesWidget final : public PlaceholderCard {
    Q_OBJECT
public:
    explicit UpdatesWidget(QWidget* parent = nullptr)
        : PlaceholderCard(QStringLiteral("updatesWidget"), parent)
    { }
};
