#pragma once

#include <QColor>
#include <QString>

class QComboBox;

namespace platform {

// The colours of a drop-down list: its chosen entry and arrow, and its open list.
struct ChoiceListColours {
    QColor text; // the chosen entry, the arrow and the entries of the open list
    QColor mutedText; // the chosen entry of a list that cannot be opened
    QColor listBackground; // the open list
    QColor selection; // the entry under the pointer or the keyboard in the open list
    QColor selectionText;
    // Light in both themes: a list in a white card or on a white field.
    static ChoiceListColours light();
};

// Gives `box` these colours by one style sheet (the box, its arrow, its open list and that list's
// entries), so the theme's palette, which the sheet would override in parts, has no say in them.
// The box itself stays transparent: its frame (or its own painting) draws what is behind.
// The open list's entries are all drawn alike (no check mark column pushing the chosen one aside),
// and its window has corners rounded by `radius` pixels (square at 0). `boxRule`, a rule for
// "QComboBox", draws the box differently (a background and a border of its own).
void styleChoiceList(QComboBox* box, const ChoiceListColours& colours, int radius = 10, const QString& boxRule = {});

}
