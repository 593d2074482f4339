#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform {

// Icons of the Material icon font, drawn by code point. The font itself is registered with the
// application's fonts at start.
namespace MaterialIcons {
inline constexpr char16_t alternateEmail = 0xe0e6;
inline constexpr char16_t arrowForwardIos = 0xe5e1;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowDropDown = 0xe5c5;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t block = 0xe14b;
// A picture torn across: one that could not be loaded.
inline constexpr char16_t brokenImage = 0xe3ad;
inline constexpr char16_t cameraAlt = 0xe3b0;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t eventBusy = 0xe615;
inline constexpr char16_t fullscreen = 0xe5d0;
inline constexpr char16_t fullscreenExit = 0xe5d1;
inline constexpr char16_t helpOutline = 0xe8fd;
// A circled cross drawn as an outline.
inline constexpr char16_t highlightOff = 0xe888;
inline constexpr char16_t hourglassEmpty = 0xe88b;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t lockOutline = 0xe899;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t mailOutline = 0xe0e1;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t notifications = 0xe7f4;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t playCircle = 0xe037;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t verified = 0xef76;
inline constexpr char16_t videoLibrary = 0xe04a;
inline constexpr char16_t verifiedUser = 0xe8e8;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t warning = 0xe002;

QString family();
QFont font(double pixelSize);
// Draws `icon` centred in `rect`, `size` pixels high.
void paint(QPainter& painter, const QRectF& rect, char16_t icon, double size, const QColor& color);
QPixmap pixmap(char16_t icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon icon(char16_t icon, int size, const QColor& color);
}

}
