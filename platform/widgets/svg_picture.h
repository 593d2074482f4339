#pragma once

#include <QGradient>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QSvgRenderer;

namespace platform {

// How a picture fills its box (the usual fits of image views).
enum class BoxFit { Contain, Cover, Fill, FitWidth, FitHeight, None, ScaleDown };

// The rectangle a picture of `picture` size takes in `box` for `fit`, centred.
QRectF fittedRect(const QSizeF& picture, const QRectF& box, BoxFit fit);

// An SVG picture in a box of a fixed size, fitted into it, optionally painted with a gradient
// that is kept only where the picture is drawn.
class SvgPicture final : public QWidget {
    Q_OBJECT
public:
    explicit SvgPicture(const QString& file, QWidget* parent = nullptr);
    ~SvgPicture() override;

    QString file() const { return m_file; }
    bool isValid() const;
    // The picture's own size (its view box).
    QSizeF pictureSize() const;

    // The box, in logical pixels (rounded to whole pixels for the widget).
    void setBoxSize(const QSizeF& size);
    QSizeF boxSize() const { return m_box; }
    void setFit(BoxFit fit);
    BoxFit fit() const { return m_fit; }
    // A gradient over the whole box, drawn only where the picture is (source-in). Its coordinates
    // are fractions of the box when its coordinate mode is ObjectBoundingMode.
    void setShader(const std::optional<QGradient>& gradient);
    bool hasShader() const { return m_shader.has_value(); }

    // Where the picture is drawn in the widget.
    QRectF pictureRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_file;
    QSvgRenderer* m_renderer = nullptr;
    QSizeF m_box;
    BoxFit m_fit = BoxFit::Contain;
    std::optional<QGradient> m_shader;
    QImage m_cache;
};

}
