#pragma once

#include <QLinearGradient>
#include <QString>
#include <QWidget>

namespace platform {
class SvgPicture;
}

// An SVG icon painted with a gradient. The size goes to the picture as height units high and
// width units wide, which the picture converts once more: the box is size × factor² each way.
class GradientIcon final : public QWidget {
    Q_OBJECT
public:
    GradientIcon(const QString& svgPath, double size, const QLinearGradient& gradient, QWidget* parent = nullptr);

    QString svgPath() const { return m_svgPath; }
    double iconSize() const { return m_size; }
    const QLinearGradient& gradient() const { return m_gradient; }
    platform::SvgPicture* picture() const { return m_picture; }

    QSize sizeHint() const override;

private:
    QString m_svgPath;
    double m_size;
    QLinearGradient m_gradient;
    platform::SvgPicture* m_picture;
};
