#pragma once

#include <QColor>
#include <QString>

// One page of the onboarding: what it says, the animation it plays and its colours.
class OnBoardingModel {
public:
    OnBoardingModel(QString text, QString heading, QString animation, QColor backgroundColor, QColor textColor);

    const QString& text() const { return m_text; }
    const QString& heading() const { return m_heading; }
    // Asset path of the page's vector animation ("assets/animations/...").
    const QString& animation() const { return m_animation; }
    // The page's background; also the colour of the Skip label.
    const QColor& backgroundColor() const { return m_backgroundColor; }
    // The colour of heading and text; also the fill of the Skip button.
    const QColor& textColor() const { return m_textColor; }
    const QString& skipLabel() const { return m_skipLabel; }

private:
    QString m_text;
    QString m_heading;
    QString m_animation;
    QColor m_backgroundColor;
    QColor m_textColor;
    QString m_skipLabel = QStringLiteral("Skip");
};
