#pragma once

#include <QColor>
#include <QLayout>
#include <QString>
#include <QWidget>

#include "presentation/screens/career/career_colors.h"

class QLabel;

// The career area's shared controls.

// A label in the career area's type: `size` in text units (the app's text scale applies), weight
// 100..900, one line unless `wrap`.
QLabel* careerLabel(
    const QString& text, double size, int weight, const QColor& color, QWidget* parent, bool wrap = false);
// A label that shows its text on one line and cuts it with an ellipsis when it has less room.
QLabel* elidedLabel(const QString& text, double size, int weight, const QColor& color, QWidget* parent);
// A small rounded chip.
QLabel* chip(
    const QString& text, const QColor& background, const QColor& foreground, QWidget* parent, bool bold = false);
// A label showing one icon of the icon font.
QLabel* iconLabel(char16_t icon, int size, const QColor& color, QWidget* parent);
// A white card with a light border and rounded corners.
QWidget* whiteCard(QWidget* parent, int radius = 12);
// Empties a layout; its widgets go after the event being delivered (one of them may be its sender).
void clearLayout(QLayout* layout);
