#pragma once

#include <QWidget>

#include "core/models/vle_video.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"

namespace platform {
class CircularProgressIndicator;
}

// One video category of the gallery: its picture (with the download's progress while it comes, the
// video icon when it fails) over its name. A click opens the category's videos.
class VideoCategoryCard final : public GalleryCard {
    Q_OBJECT
public:
    explicit VideoCategoryCard(const VleVideoItem& category, QWidget* parent = nullptr);

    const VleVideoItem& category() const { return m_category; }
    // The name's size at a window `windowWidth` wide.
    static double titleFontSize(double windowWidth);
    platform::CircularProgressIndicator* progressIndicator() const { return m_progress; }

    // Pushes the category's page onto the navigator around `from`.
    static void openCategory(QWidget* from, const VleVideoItem& category);

private:
    VleVideoItem m_category;
    platform::CircularProgressIndicator* m_progress = nullptr;
};

// The stand-in of a card while the gallery loads: a white card holding a shimmering block and,
// under it, a shimmering bar.
class ShimmerCategoryCard final : public QWidget {
    Q_OBJECT
public:
    // `barHeight`: of the bar under the box (10 here, 20 on the category page), with `margin`
    // around it.
    explicit ShimmerCategoryCard(int barHeight = 10, int margin = 8, double radius = 5, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { 160, 160 }; }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_block = nullptr;
    QWidget* m_bar = nullptr;
    int m_barHeight;
    int m_margin;
    double m_radius;
};
