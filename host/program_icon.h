#pragma once

#include <QIcon>

// The program's icon: the pictures the build made of the logo, one PNG per size in the resources
// (app_icon_<size>.png), the same as the icon of its Windows resources.
namespace programicon {

// The icon, its pictures read now. The pictures read here are handed to the window system as they
// are, once; a later window's icon is read again from the resources, so that no copy of them stays
// in memory while the program runs.
QIcon icon();

}
