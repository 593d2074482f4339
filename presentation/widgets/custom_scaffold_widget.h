#pragma once

#include <QString>

class QWidget;

class CustomScaffoldWidget {
public:
    CustomScaffoldWidget() = delete;

    // A red bar at the foot of the window that holds `context`, with the message in white.
    static void buildErrorSnackbar(const QWidget* context, const QString& message);
};
