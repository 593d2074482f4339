/*
 * Defines the light and dark themes as constant data, turns a theme into a Qt palette and keeps
 * the theme now in use. The app frame picks one of the two constants, stores it with setCurrent()
 * and then applies its palette, font and the shared style sheet. Widgets that paint themselves
 * read the stored copy through current().
 */
#include "app/constants/app_theme.h"

using namespace Qt::StringLiterals;

namespace {
// Named as in AppColors: mirage, creamColor, rawSienna.
constexpr QRgb kMirage = 0xFF1D273B;
constexpr QRgb kCream = 0xFFF5F5FF;
constexpr QRgb kRawSienna = 0xFFD7834F;
constexpr QRgb kBlue = 0xFF2196F3;
}

// Text is black at alpha 0xDE, which is 222 of 255 or about 87 %, so a little of the surface shows
// through.
const AppTheme lightTheme {
    .dark = false,
    .primaryColor = QColor::fromRgba(kBlue),
    .onPrimaryColor = Qt::white,
    .secondaryColor = QColor::fromRgba(kMirage),
    .surfaceColor = QColor::fromRgba(kCream),
    .onSurfaceColor = QColor::fromRgba(0xDE000000),
    .indicatorColor = QColor::fromRgba(kRawSienna),
    .dividerColor = Qt::black,
    .fontFamily = u"Contax"_s,
};

// Mirage and cream trade places between surface and secondary compared with lightTheme; a colour
// changed in one theme usually needs its counterpart changed too.
const AppTheme darkTheme {
    .dark = true,
    .primaryColor = QColor::fromRgba(kBlue),
    .onPrimaryColor = Qt::white,
    .secondaryColor = QColor::fromRgba(kCream),
    .surfaceColor = QColor::fromRgba(kMirage),
    .onSurfaceColor = Qt::white,
    .indicatorColor = QColor::fromRgba(kRawSienna),
    .dividerColor = QColor::fromRgba(0x8AFFFFFF), // white at 54 %
    .fontFamily = u"Contax"_s,
};

QPalette AppTheme::palette() const
{
    QPalette p;
    // The alpha is replaced, not multiplied: 0x99 is 153 of 255, so muted text stands at 60 % in
    // both themes, whatever alpha onSurfaceColor has.
    const QColor muted = QColor(onSurfaceColor.red(), onSurfaceColor.green(), onSurfaceColor.blue(), 0x99);
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, surfaceColor);
        p.setColor(group, QPalette::Base, surfaceColor);
        // Alternate rows must differ slightly from the surface, and the direction depends on the
        // theme: 115 raises the brightness of a dark surface by 15 %, 104 divides that of a light
        // one by 1.04.
        p.setColor(group, QPalette::AlternateBase, dark ? surfaceColor.lighter(115) : surfaceColor.darker(104));
        p.setColor(group, QPalette::Button, surfaceColor);
        p.setColor(group, QPalette::WindowText, onSurfaceColor);
        p.setColor(group, QPalette::Text, onSurfaceColor);
        p.setColor(group, QPalette::ButtonText, onSurfaceColor);
        p.setColor(group, QPalette::PlaceholderText, muted);
        p.setColor(group, QPalette::Highlight, primaryColor);
        p.setColor(group, QPalette::HighlightedText, onPrimaryColor);
        p.setColor(group, QPalette::Link, primaryColor);
        p.setColor(group, QPalette::Mid, dividerColor);
        // Tool tips invert the page: the secondary colour is the ground and the surface colour the
        // text.
        p.setColor(group, QPalette::ToolTipBase, secondaryColor);
        p.setColor(group, QPalette::ToolTipText, surfaceColor);
    }
    // The loop leaves out the disabled group; here its text roles get the muted colour so that
    // disabled controls look different.
    p.setColor(QPalette::Disabled, QPalette::Window, surfaceColor);
    p.setColor(QPalette::Disabled, QPalette::Base, surfaceColor);
    p.setColor(QPalette::Disabled, QPalette::Button, surfaceColor);
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    p.setColor(QPalette::Disabled, QPalette::Text, muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    return p;
}

QString AppTheme::styleSheet()
{
    // The arrow buttons shrink to nothing, and the minimum handle length keeps the thumb large
    // enough to grab on long pages.
    return u"QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
           "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
           "QScrollBar::handle { background: rgba(128, 128, 128, 150); border-radius: 3px; }"
           "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(128, 128, 128, 210); }"
           "QScrollBar::handle:vertical { min-height: 30px; }"
           "QScrollBar::handle:horizontal { min-width: 30px; }"
           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"_s;
}

namespace {
AppTheme& currentTheme()
{
    // Copied from lightTheme at the first call, so that call must come after this file's globals
    // are initialised.
    static AppTheme theme = lightTheme;
    return theme;
}
}

const AppTheme& AppTheme::current()
{
    return currentTheme();
}

void AppTheme::setCurrent(const AppTheme& theme)
{
    // Overwrites the one shared object, so references obtained from current() see the new values.
    // No signal is sent from here.
    currentTheme() = theme;
}
