#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The career area's info card: icon tile and badge, the title on one line, the subtitle in grey
// and a forward arrow. It reacts to no tap.
QWidget* buildRecommendedCard(char16_t icon, const QString& subtitle, const QString& badgeText,
    const QColor& badgeBackground, const QColor& badgeTextColor, const QString& title);

// "Overall Progress" with the whole percentage, over a rounded 8-pixel bar filled to `progress`.
QWidget* buildCourseProgressBar(double progress);
// The percentage buildCourseProgressBar shows: the whole part of progress × 100, then "%".
QString progressPercentText(double progress);
