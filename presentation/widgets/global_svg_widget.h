#pragma once

#include <QSizeF>
#include <QString>

#include <functional>

#include "platform/widgets/svg_picture.h"

class QWidget;

// The SVG pictures of the screens, named by their asset path ("assets/svgs/...").
class GlobalSvgWidget {
public:
    GlobalSvgWidget() = delete;

    // The picture in a box `height` height units high and `width` width units wide.
    static platform::SvgPicture* svgImages(const QString& assetPath, platform::BoxFit fit = platform::BoxFit::Contain,
        double height = 155, double width = 155, QWidget* parent = nullptr);

    // The picture in a box that `box` computes in logical pixels, again whenever the scaling
    // factors change (a resized window).
    static platform::SvgPicture* scaledPicture(
        const QString& assetPath, platform::BoxFit fit, std::function<QSizeF()> box, QWidget* parent = nullptr);
};
