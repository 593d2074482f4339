#pragma once

#include <QWidget>

#include <optional>

namespace platform {
class Shimmer;
}

// The grey shimmering box that stands for a tile still loading (grey shade 300 sweeping to shade
// 100). Without a width it takes the width it is given; without a height likewise.
class ShimmerPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerPlaceholder(std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt,
        double radius = 12, QWidget* parent = nullptr);

    platform::Shimmer* shimmer() const { return m_shimmer; }

private:
    platform::Shimmer* m_shimmer = nullptr;
};
