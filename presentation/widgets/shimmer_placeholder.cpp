/*
 * Lets a shimmer fill the whole widget through a layout without margins, and fixes only the sides
 * that were given.
 */
#include "presentation/widgets/shimmer_placeholder.h"

#include <QVBoxLayout>

#include "platform/ui/material_colors.h"
#include "platform/widgets/shimmer.h"

ShimmerPlaceholder::ShimmerPlaceholder(
    std::optional<double> width, std::optional<double> height, double radius, QWidget* parent)
    : QWidget(parent)
    , m_shimmer(new platform::Shimmer(
          platform::MaterialColors::grey.shade(300), platform::MaterialColors::grey.shade(100), this))
{
    setObjectName(QStringLiteral("shimmerPlaceholder"));
    m_shimmer->setRadius(radius);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shimmer);
    // Fractions are cut and negative sizes become 0: 50.9 gives 50, and -3 gives 0.
    if (width)
        setFixedWidth(qMax(0, int(*width)));
    if (height)
        setFixedHeight(qMax(0, int(*height)));
}
