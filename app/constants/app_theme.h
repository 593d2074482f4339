#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// One of the app's two themes, as plain data. The app frame applies the current one to the whole
// application (palette and font); widgets that paint themselves read it with AppTheme::current().
struct AppTheme {
    bool dark = false;
    QColor primaryColor; // the default blue primary swatch
    QColor onPrimaryColor;
    QColor secondaryColor;
    QColor surfaceColor; // also the window background
    QColor onSurfaceColor; // text on the surface
    QColor indicatorColor;
    QColor dividerColor;
    QString fontFamily;

    // The application palette of this theme.
    QPalette palette() const;
    // The application's style sheet, the same in both themes: the scroll bars, which stand on pages
    // that keep their own light or dark background whatever the theme, a grey thumb on a clear
    // groove that reads on either.
    static QString styleSheet();

    // The theme the app frame applied last (the light theme before it did).
    static const AppTheme& current();
    static void setCurrent(const AppTheme& theme);
};

extern const AppTheme lightTheme;
extern const AppTheme darkTheme;
