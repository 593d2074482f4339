/*
 * Gives the career widgets one set of compile-time colours, so a tone used in several places is
 * changed once. Being inline, each constant is a single object however many sources include it.
 */
#pragma once

#include <QColor>

// The career area's colours.
namespace CareerColors {
inline constexpr QColor teal = QColor(0x0D, 0x94, 0x88);
// Used for both the filled part of the progress bar and its percentage, which keeps the two
// matching.
inline constexpr QColor darkTeal = QColor(0x0F, 0x5E, 0x59);
inline constexpr QColor lightTeal = QColor(0xD5, 0xF5, 0xF0);
inline constexpr QColor mint = QColor(0xD1, 0xFA, 0xE5);
inline constexpr QColor mintText = QColor(0x06, 0x4E, 0x3B);
inline constexpr QColor pageBackground = QColor(0xF3, 0xF4, 0xF6);
// The progress bar's track has the same value written out in its own paint code, so a change here
// does not reach it.
inline constexpr QColor border = QColor(0xE5, 0xE7, 0xEB);
inline constexpr QColor grey = QColor(0x6B, 0x72, 0x80);
inline constexpr QColor ink = QColor(0x11, 0x18, 0x27);
inline constexpr QColor chipGrey = QColor(0xF1, 0xF2, 0xF4);
inline constexpr QColor eventRed = QColor(0xE5, 0x39, 0x35);
inline constexpr QColor eventLight = QColor(0xFD, 0xE8, 0xE8);
inline constexpr QColor eventDark = QColor(0xB7, 0x1C, 0x1C);
inline constexpr QColor workshopAmber = QColor(0xFF, 0xB3, 0x00);
inline constexpr QColor workshopLight = QColor(0xFF, 0xF3, 0xD6);
inline constexpr QColor workshopDark = QColor(0x8A, 0x5A, 0x00);
inline constexpr QColor green = QColor(0x2E, 0x7D, 0x32);
inline constexpr QColor lightGreen = QColor(0xA5, 0xD6, 0xA7);
inline constexpr QColor disabledGrey = QColor(0xBD, 0xBD, 0xBD);
}
