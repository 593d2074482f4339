#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// The ways a person asks to go back that the app frame's back keys take, by name ("Escape",
// "Alt+Left", "mouse back button"), sent to `target` as the keyboard and the mouse would. False for
// another name, which the caller sends itself (a back button of the page, say).
inline bool sendBackInput(QWidget* target, const QString& how)
{
    if (how == QStringLiteral("Escape"))
        QTest::keyClick(target, Qt::Key_Escape);
    else if (how == QStringLiteral("Alt+Left"))
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    else if (how == QStringLiteral("mouse back button"))
        QTest::mouseClick(target, Qt::BackButton);
    else
        return false;
    return true;
}

inline QStringList backInputs()
{
    return { QStringLiteral("Escape"), QStringLiteral("Alt+Left"), QStringLiteral("mouse back button") };
}
