#pragma once

#include "presentation/screens/placeholder_card.h"

// The video gallery's categories, in the home "Video Gallery" card; its issue replaces this
// placeholder.
class VideoCategoriesScreen final : public PlaceholderCard {
    Q_OBJECT
public:
    explicit VideoCategoriesScreen(QWidget* parent = nullptr)
        : PlaceholderCard(QStringLiteral("videoCategoriesScreen"), parent)
    { }
};
