#pragma once

#include <QRect>

namespace platform {

// The height of a 16:9 picture `width` pixels across, rounded down.
int widescreenHeight(int width);

// The biggest 16:9 rectangle inside `area`, centred in it: as wide as the area unless that is too
// high, then as high. Sizes and offsets are rounded down.
QRect widescreenIn(const QRect& area);

}
