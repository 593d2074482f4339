#pragma once

#include <QColor>
#include <QString>

#include <optional>

// One console line of a page, with the colours and icon its level is shown in.
struct JavaScriptConsoleResult {
    QString message;
    QColor textColor;
    QColor backgroundColor;
    std::optional<char16_t> icon; // a code point of the Material icon font
    std::optional<QColor> iconColor;

    bool operator==(const JavaScriptConsoleResult&) const = default;
};
