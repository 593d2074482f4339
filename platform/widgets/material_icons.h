#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform {

// The one table of the icons the screens draw: code points of the Material icon font, each named
// as the font names its glyph (in camel case), so that the name says what the student sees.
// Screens use these names, never a code point of their own. The font itself is registered with
// the application's fonts at start.
namespace MaterialIcons {
inline constexpr char16_t accessTime = 0xe192;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t analytics = 0xef3e;
inline constexpr char16_t announcement = 0xe85a;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowDropDown = 0xe5c5;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t arrowForwardIos = 0xe5e1;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t block = 0xe14b;
inline constexpr char16_t bookmarkBorder = 0xe867;
// A picture torn across: one that could not be loaded.
inline constexpr char16_t brokenImage = 0xe3ad;
inline constexpr char16_t bubbleChart = 0xe6dd;
inline constexpr char16_t calendarToday = 0xe935;
inline constexpr char16_t cameraAlt = 0xe3b0;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t contentCopy = 0xe14d;
inline constexpr char16_t creditCard = 0xe870;
inline constexpr char16_t dashboard = 0xe871;
inline constexpr char16_t dateRange = 0xe916;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t download = 0xf090;
inline constexpr char16_t editNote = 0xe745;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t event = 0xe878;
inline constexpr char16_t eventBusy = 0xe615;
inline constexpr char16_t expandLess = 0xe5ce;
inline constexpr char16_t expandMore = 0xe5cf;
inline constexpr char16_t flag = 0xe153;
inline constexpr char16_t fullscreen = 0xe5d0;
inline constexpr char16_t fullscreenExit = 0xe5d1;
inline constexpr char16_t helpOutline = 0xe8fd;
// A circled cross drawn as an outline.
inline constexpr char16_t highlightOff = 0xe888;
inline constexpr char16_t hourglassEmpty = 0xe88b;
inline constexpr char16_t howToReg = 0xe174;
inline constexpr char16_t imageNotSupported = 0xf116;
inline constexpr char16_t inbox = 0xe156;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t link = 0xe157;
inline constexpr char16_t locationOn = 0xe0c8;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t lockOutline = 0xe899;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t mailOutline = 0xe0e1;
inline constexpr char16_t meetingRoom = 0xeb4f;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t notifications = 0xe7f4;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t palette = 0xe40a;
inline constexpr char16_t password = 0xf042;
inline constexpr char16_t payments = 0xef63;
inline constexpr char16_t peopleOutline = 0xe7fc;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t phone = 0xe0cd;
inline constexpr char16_t photoCamera = 0xe412;
inline constexpr char16_t pictureAsPdf = 0xe415;
inline constexpr char16_t policy = 0xea17;
inline constexpr char16_t powerSettingsNew = 0xe8ac;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t reportProblem = 0xe8b2;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t school = 0xe80c;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t support = 0xef73;
inline constexpr char16_t verified = 0xef76;
inline constexpr char16_t verifiedUser = 0xe8e8;
inline constexpr char16_t videoCall = 0xe070;
inline constexpr char16_t videoLibrary = 0xe04a;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t work = 0xe8f9;

QString family();
QFont font(double pixelSize);
// Draws `icon` centred in `rect`, `size` pixels high.
void paint(QPainter& painter, const QRectF& rect, char16_t icon, double size, const QColor& color);
QPixmap pixmap(char16_t icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon icon(char16_t icon, int size, const QColor& color);
}

}
