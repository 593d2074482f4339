/*
 * Shows an event's picture, or the logo in its place. The constructor settles which child exists:
 * an empty address makes only m_logo, any other makes only m_image, which gets a shimmer for
 * loading and a logo of its own for failure. The state queries and resizeEvent() rely on that
 * split, and since no layout is used, resizeEvent() has to size the child.
 */
#include "presentation/screens/dashboard/pages/events/event_picture.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

#include "app/constants/app_assets.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

namespace {

// The logo, as large as fits inside the widget less its margin.
class FittedLogo final : public QWidget {
public:
    FittedLogo(int margin, QWidget* parent)
        : QWidget(parent)
        , m_renderer(AppAssets::path(EventPicture::logoAsset()))
        , m_margin(margin)
    {
        setObjectName(u"eventLogo"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_renderer.isValid())
            return;
        // The margin comes off all four sides: a 300 by 150 widget with margin 10 leaves a box of
        // 280 by 130. A widget too small for its margins draws nothing.
        const QRectF box = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
        if (box.width() <= 0 || box.height() <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_renderer.render(&p, platform::fittedRect(m_renderer.viewBoxF().size(), box, platform::BoxFit::Contain));
    }

private:
    QSvgRenderer m_renderer;
    int m_margin;
};

// A shimmer no bigger than asked for, centred in the picture's area.
QWidget* loadingShimmer(double width, double height)
{
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // A size of 0 means no limit in that direction and is passed on as an absent value.
    auto* shimmer = new ShimmerPlaceholder(width > 0 ? std::optional<double>(width) : std::nullopt,
        height > 0 ? std::optional<double>(height) : std::nullopt, 0, holder);
    shimmer->setObjectName(u"eventPictureShimmer"_s);
    // One given size is enough to centre the shimmer; with neither, it is added without alignment
    // and fills the holder.
    if (width > 0 || height > 0)
        layout->addWidget(shimmer, 0, Qt::AlignCenter);
    else
        layout->addWidget(shimmer);
    return holder;
}

}

EventPicture::EventPicture(const QString& address, const Options& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(u"eventPicture"_s);
    // Mouse events pass through to the widget beneath, so a press on the picture still reaches a
    // tile that acts as a button. The children set the same attribute.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (address.isEmpty()) {
        m_logo = makeLogo();
        return;
    }
    m_image = new platform::NetworkImage(this);
    m_image->setObjectName(u"eventImage"_s);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->setFit(options.fit);
    if (options.cornerRadius > 0)
        m_image->setClip(platform::NetworkImage::Clip::Rounded, options.cornerRadius);
    // Both placeholders and the fit are set before the address, so they are in place when loading
    // starts.
    m_image->setLoadingPlaceholder(loadingShimmer(options.shimmerWidth, options.shimmerHeight));
    m_image->setErrorPlaceholder(new FittedLogo(options.logoMargin, nullptr));
    m_image->setUrl(QUrl(address));
}

QWidget* EventPicture::makeLogo()
{
    auto* logo = new FittedLogo(m_options.logoMargin, this);
    logo->setGeometry(rect());
    return logo;
}

bool EventPicture::showsLogo() const
{
    // No image widget means the address was empty. In the failed state the logo seen is the
    // image's error placeholder, not m_logo.
    return !m_image || m_image->state() == platform::NetworkImage::State::Failed;
}

bool EventPicture::isLoading() const
{
    return m_image && m_image->state() == platform::NetworkImage::State::Loading;
}

void EventPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_image)
        m_image->setGeometry(rect());
    if (m_logo)
        m_logo->setGeometry(rect());
}
