/*
 * Stacks placeholder bars of fixed height where a tile's text will stand. Bars made without a
 * width stretch with the tile; the others keep theirs.
 */
#include "presentation/widgets/tile_shimmer_lines.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "presentation/widgets/shimmer_placeholder.h"

TileShimmerLines::TileShimmerLines(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tileShimmerLines"));
    constexpr double kRadius = 4;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With no automatic spacing, only the gaps added below count, and the height is 16 + 4 + 12 +
    // 8 + 12 + 8 + 12 = 72.
    column->setSpacing(0);
    column->addWidget(new ShimmerPlaceholder(std::nullopt, 16, kRadius, this));
    column->addSpacing(4);
    column->addWidget(new ShimmerPlaceholder(std::nullopt, 12, kRadius, this));
    column->addSpacing(8);
    auto* ends = new QHBoxLayout;
    ends->setContentsMargins(0, 0, 0, 0);
    ends->addWidget(new ShimmerPlaceholder(50, 12, kRadius, this));
    ends->addStretch(1);
    ends->addWidget(new ShimmerPlaceholder(80, 12, kRadius, this));
    column->addLayout(ends);
    column->addSpacing(8);
    column->addWidget(new ShimmerPlaceholder(120, 12, kRadius, this), 0, Qt::AlignLeft);
}
