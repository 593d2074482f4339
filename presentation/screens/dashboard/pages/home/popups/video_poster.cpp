/*
 * Paints a gradient and stacks three layers on it: an image faded in through an opacity effect, a
 * translucent veil and a spinner centred on the veil. A new poster address sets the opacity back
 * to zero, and the fade then starts from the image's loaded signal, or at once when the image
 * already reports itself loaded. Resizing lays the layers out by hand, since no layout manager is
 * used.
 */
#include "presentation/screens/dashboard/pages/home/popups/video_poster.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QUrl>

#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/network_image.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSpinnerSize = 34;
constexpr int kImageFadeMs = 120;

// The veil over the picture, which also holds the spinner.
class PosterVeil final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 51));
    }
};

}

// Siblings stack in creation order, so the image must be made before the veil. m_poster stays
// empty here because setPoster, called last, compares with it and would skip loading an address it
// already held.
VideoPoster::VideoPoster(std::optional<QString> poster, QWidget* parent)
    : QWidget(parent)
    , m_image(new platform::NetworkImage(this))
    , m_imageOpacity(new QGraphicsOpacityEffect(m_image))
    , m_imageFade(new QPropertyAnimation(m_imageOpacity, "opacity", this))
    , m_veil(new PosterVeil(this))
    , m_spinner(new platform::CircularProgressIndicator(Qt::white, m_veil))
{
    setObjectName(u"videoPoster"_s);
    m_image->setObjectName(u"videoPosterImage"_s);
    m_image->setFit(platform::NetworkImage::Fit::Cover);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageOpacity->setOpacity(0);
    m_image->setGraphicsEffect(m_imageOpacity);
    m_imageFade->setDuration(kImageFadeMs);
    m_imageFade->setStartValue(0.0);
    m_imageFade->setEndValue(1.0);
    connect(m_image, &platform::NetworkImage::loaded, m_imageFade, [this] { m_imageFade->start(); });
    m_veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->setObjectName(u"videoPosterSpinner"_s);
    m_spinner->setStrokeWidth(3);
    m_spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
    setPoster(poster);
}

void VideoPoster::setPoster(const std::optional<QString>& poster)
{
    if (poster == m_poster)
        return;
    m_poster = poster;
    // A fade still running would overwrite the zero opacity, so it stops first.
    m_imageFade->stop();
    m_imageOpacity->setOpacity(0);
    m_image->setUrl(m_poster ? QUrl(*m_poster) : QUrl());
    // A picture the cache already had is there at once.
    if (m_image->state() == platform::NetworkImage::State::Loaded)
        m_imageFade->start();
}

void VideoPoster::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient ground(rect().topLeft(), rect().bottomRight());
    ground.setColorAt(0, QColor(0x20, 0x41, 0x84));
    ground.setColorAt(1, QColor(0x0F, 0x1F, 0x42));
    p.fillRect(rect(), ground);
}

void VideoPoster::resizeEvent(QResizeEvent*)
{
    m_image->setGeometry(rect());
    m_veil->setGeometry(rect());
    // In a 320 by 180 widget this gives (143, 73); the veil fills the widget, so both share the
    // same coordinates.
    m_spinner->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
}
