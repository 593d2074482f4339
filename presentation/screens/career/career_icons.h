/*
 * Names the code points used for the career area's icons, so that calls need no raw numbers. Every
 * constant is a single char16_t, the type iconLabel() takes, and inline constexpr lets several
 * sources include the header without duplicate definitions.
 */
#pragma once

// Icons of the career area (Material icon font code points).
namespace CareerIcons {
inline constexpr char16_t dashboard = 0xe871;
inline constexpr char16_t bubbleChart = 0xe6dd;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t work = 0xe8f9;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t accessTime = 0xe192;
inline constexpr char16_t flag = 0xe153;
inline constexpr char16_t link = 0xe157;
inline constexpr char16_t payments = 0xe227;
inline constexpr char16_t calendar = 0xe916;
inline constexpr char16_t location = 0xe0c8;
inline constexpr char16_t bookmark = 0xe867;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t eye = 0xe8f4;
inline constexpr char16_t palette = 0xe40a;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t warningAmber = 0xe002;
}
