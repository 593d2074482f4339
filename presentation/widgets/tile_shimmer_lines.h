#pragma once

#include <QWidget>

// The text lines of a loading tile or card, as grey shimmering bars: a full-width bar 16 high, a
// full-width bar 12 high, a row with a bar 50 wide at its start and one 80 wide at its end (12
// high), and a bar 120 wide and 12 high, 4, 8 and 8 apart.
class TileShimmerLines final : public QWidget {
    Q_OBJECT
public:
    explicit TileShimmerLines(QWidget* parent = nullptr);
};
