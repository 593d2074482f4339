/*
 * Draws an SVG file into a fixed box, either directly or as a stencil for a gradient. fittedRect()
 * works out where the picture goes, and pictureRect() applies it to the widget's present size.
 * Without a gradient the SVG is rendered on every paint; with one, the finished image is kept in
 * m_cache. Setters that change the look empty that cache, and the next paint fills it again.
 */
#include "platform/widgets/svg_picture.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

Q_LOGGING_CATEGORY(lcSvg, "velmora.platform.svg")

namespace platform {

QRectF fittedRect(const QSizeF& picture, const QRectF& box, BoxFit fit)
{
    // An empty picture would make the scales below divide by zero, so the box itself is the
    // answer.
    if (picture.isEmpty() || box.isEmpty())
        return box;
    const double sx = box.width() / picture.width();
    const double sy = box.height() / picture.height();
    QSizeF size;
    switch (fit) {
    case BoxFit::Fill:
        size = box.size();
        break;
    case BoxFit::Contain:
        // A picture of 100 by 50 in a box of 200 by 200 has scales 2 and 4. Contain takes the
        // smaller and gives 200 by 100, Cover the larger and gives 400 by 200.
        size = picture * qMin(sx, sy);
        break;
    case BoxFit::Cover:
        size = picture * qMax(sx, sy);
        break;
    case BoxFit::FitWidth:
        size = picture * sx;
        break;
    case BoxFit::FitHeight:
        size = picture * sy;
        break;
    case BoxFit::None:
        size = picture;
        break;
    case BoxFit::ScaleDown:
        // The factor stops at 1, so a picture smaller than its box keeps its own size.
        size = picture * qMin(1.0, qMin(sx, sy));
        break;
    }
    QRectF r(QPointF(), size);
    // A picture larger than the box hangs over evenly: 400 wide in a box of 200 starts at -100.
    r.moveCenter(box.center());
    return r;
}

SvgPicture::SvgPicture(const QString& file, QWidget* parent)
    : QWidget(parent)
    , m_file(file)
    , m_renderer(new QSvgRenderer(file, this))
{
    setObjectName(QStringLiteral("svgPicture"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A file that cannot be read still gives a widget; it reports isValid() as false and paints
    // nothing.
    if (!m_renderer->isValid())
        qCWarning(lcSvg).noquote() << "cannot read picture" << file;
    // Until setBoxSize() is called the box is as large as the picture itself.
    m_box = pictureSize();
    setFixedSize(sizeHint());
}

SvgPicture::~SvgPicture() = default;

bool SvgPicture::isValid() const
{
    return m_renderer->isValid();
}

QSizeF SvgPicture::pictureSize() const
{
    const QRectF box = m_renderer->viewBoxF();
    return box.isEmpty() ? QSizeF(m_renderer->defaultSize()) : box.size();
}

void SvgPicture::setBoxSize(const QSizeF& size)
{
    m_box = size;
    m_cache = {};
    setFixedSize(sizeHint());
    update();
}

void SvgPicture::setFit(BoxFit fit)
{
    m_fit = fit;
    // The fit does not change the widget's size, so the size check in paintEvent() alone would
    // keep the old image.
    m_cache = {};
    update();
}

void SvgPicture::setShader(const std::optional<QGradient>& gradient)
{
    m_shader = gradient;
    m_cache = {};
    update();
}

QRectF SvgPicture::pictureRect() const
{
    return fittedRect(pictureSize(), QRectF(rect()), m_fit);
}

QSize SvgPicture::sizeHint() const
{
    return QSize(qMax(0, int(std::lround(m_box.width()))), qMax(0, int(std::lround(m_box.height()))));
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    if (!m_renderer->isValid() || rect().isEmpty())
        return;
    QPainter p(this);
    p.setClipRect(rect());
    if (!m_shader) {
        m_renderer->render(&p, pictureRect());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The cache is counted in device pixels: a widget of 24 by 24 at a ratio of 1.5 needs 36 by
    // 36, and a different count builds it anew.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_cache.size() != pixels) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter below works in logical coordinates like the widget's
        // own.
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(Qt::transparent);
        QPainter ip(&m_cache);
        ip.setRenderHint(QPainter::Antialiasing);
        m_renderer->render(&ip, pictureRect());
        // Source-in takes colour from the gradient and coverage from what is already drawn, so the
        // picture must be rendered first. Its own colours are replaced and its soft edges stay.
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(QRectF(rect()), QBrush(*m_shader));
    }
    p.drawImage(QPointF(0, 0), m_cache);
}

}
