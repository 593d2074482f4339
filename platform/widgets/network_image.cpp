/*
 * Loads one picture at a time into a widget and paints it scaled and clipped. setUrl() resets what
 * belongs to the old picture, then fails, takes a hit from the memory cache, or starts fetch(), a
 * coroutine that waits for the loader and for a worker thread before the state becomes Loaded.
 * placement() turns the widget's size and the fit into a target rectangle and a pixel size;
 * fetch() uses it to prepare m_scaled, and paintEvent() to check that copy or to make a new one.
 * The widget may be destroyed or given another address during each wait, so fetch() checks for
 * both before it touches a member again.
 */
#include "platform/widgets/network_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

#include "platform/engine/freed_memory.h"

using namespace Qt::StringLiterals;

namespace platform {

namespace {

struct Scaled {
    bool decodes = false;
    QImage image; // null when the header named another size than the data holds
};

// Runs on a worker thread, so it works on its arguments alone and returns a QImage, as pixmaps
// belong to the GUI thread. When the decoded size differs from the header's, `pixels` was worked
// out from wrong proportions, so no scaled image is returned and the paint sorts it out.
Scaled scaledPicture(const ImageLoader::Picture& picture, QSize pixels)
{
    const QImage whole = picture.decode();
    if (whole.isNull())
        return {};
    if (whole.size() != picture.size)
        return { true, QImage() };
    // The proportions were settled in placement(), so they are not applied a second time here.
    return { true, whole.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) };
}

}

NetworkImage::NetworkImage(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

NetworkImage::~NetworkImage() = default;

void NetworkImage::setUrl(const QUrl& url)
{
    // Setting the same address again does nothing while it loads or is shown, but after a failure
    // it starts a new attempt.
    if (url == m_url && (m_state == State::Loading || m_state == State::Loaded))
        return;
    m_url = url;
    m_picture = ImageLoader::Picture();
    m_scaled = QPixmap();
    m_error.clear();
    m_received = 0;
    m_total = -1;
    if (!ImageLoader::isLoadable(url)) {
        fail(url.isEmpty() ? u"No address"_s : u"Not an http or https address"_s);
        return;
    }
    if (const ImageLoader::Picture hit = ImageLoader::instance().cachedPicture(url); !hit.isNull()) {
        m_picture = hit;
        setState(State::Loaded);
        Q_EMIT loaded();
        return;
    }
    // Connected once per widget, at the first address that is not in the memory cache; a
    // connection per load would repeat the signal.
    if (!m_followsProgress) {
        m_followsProgress = true;
        connect(&ImageLoader::instance(), &ImageLoader::downloadProgress, this,
            [this](const QUrl& from, qint64 received, qint64 total) {
                // The loader reports on the downloads of all widgets, so those for other addresses
                // are dropped here.
                if (m_state != State::Loading || from != m_url)
                    return;
                m_received = received;
                m_total = total;
                Q_EMIT downloadProgress(received, total);
            });
    }
    setState(State::Loading);
    // The returned task is not kept: a QCoro task starts at once and runs on after its handle is
    // gone.
    fetch(url);
}

std::optional<double> NetworkImage::progress() const
{
    // Covers both the unknown total of -1 and a total of 0, which could not be divided by.
    // Otherwise 300 of 1200 bytes gives 0.25.
    if (m_state != State::Loading || m_total <= 0)
        return std::nullopt;
    return std::clamp(double(m_received) / double(m_total), 0.0, 1.0);
}

QImage NetworkImage::image() const
{
    return m_state == State::Loaded ? m_picture.decode() : QImage();
}

// The address is taken by value because the coroutine outlives the call, and a reference could
// dangle after the first wait.
QCoro::Task<> NetworkImage::fetch(QUrl url)
{
    QPointer self(this);
    const ImageLoader::PictureResult result = co_await ImageLoader::instance().loadPicture(url);
    if (!self || m_url != url) // gone, or asked for another picture meanwhile
        co_return;
    if (!result.ok()) {
        fail(result.error);
        co_return;
    }
    m_picture = result.picture; // drawn once loaded
    // Decoded and scaled to the size it is drawn at on a worker thread, before it shows: a large
    // picture would hold the window's thread for as long in its first paint.
    if (const std::optional<Placement> at = placement()) {
        // Remembered because the widget can be resized while the worker runs; the result is
        // compared with the size wanted by then.
        const QSize pixels = at->pixels;
        QFuture<Scaled> scaling = QtConcurrent::run(&scaledPicture, m_picture, pixels);
        const Scaled scaled = co_await scaling;
        // The whole decoded picture was freed on the worker, in a heap of that thread's own.
        releaseFreedMemorySoon();
        // The second wait needs the same check as the first, before m_scaled or the state is
        // touched.
        if (!self || m_url != url)
            co_return;
        if (!scaled.decodes) {
            fail(u"Not a picture: the data does not decode"_s);
            co_return;
        }
        // Kept if nothing changed the size it is drawn at meanwhile; else the paint scales it.
        const std::optional<Placement> now = placement();
        if (now && now->pixels == pixels && !scaled.image.isNull()) {
            m_scaled = QPixmap::fromImage(scaled.image);
            m_scaled.setDevicePixelRatio(devicePixelRatioF());
        }
    }
    // A widget without an area gets here without decoding; bad data is then found by its first
    // paint.
    setState(State::Loaded);
    Q_EMIT loaded();
}

// The error text and the emptied picture are in place before setState() emits, so a slot on
// stateChanged() reads the new values. failed() is emitted even if the state was Failed already.
void NetworkImage::fail(const QString& error)
{
    m_picture = ImageLoader::Picture();
    m_scaled = QPixmap();
    m_error = error;
    setState(State::Failed);
    Q_EMIT failed(m_error);
}

void NetworkImage::precache(const QUrl& url)
{
    ImageLoader::instance().precache(url);
}

// Placeholders and painting are refreshed even when the state stays the same, since the content
// may have changed: a cached picture that replaces a loaded one goes from Loaded to Loaded. Such a
// change emits no stateChanged(), so listeners need loaded() for it.
void NetworkImage::setState(State state)
{
    const bool changed = state != m_state;
    m_state = state;
    updatePlaceholders();
    update();
    if (changed)
        Q_EMIT stateChanged(state);
}

void NetworkImage::setFit(Fit fit)
{
    m_fit = fit;
    m_scaled = QPixmap();
    update();
}

void NetworkImage::setClip(Clip clip, qreal radius)
{
    m_clip = clip;
    m_radius = radius;
    // A circle changes the area the picture is scaled to and not just its outline, so the scaled
    // copy no longer fits.
    m_scaled = QPixmap();
    update();
}

// Resets the whole slot, so a new widget also drops an earlier icon and background. The previous
// widget is deleted unless the same one is passed again.
void NetworkImage::setPlaceholderWidget(Placeholder& slot, QWidget* widget)
{
    if (slot.widget && slot.widget != widget)
        slot.widget->deleteLater();
    slot = Placeholder {};
    slot.widget = widget;
    if (widget) {
        // setParent() hides the widget; updatePlaceholders() below shows it again if its slot is
        // the current one.
        widget->setParent(this);
        widget->setGeometry(rect());
    }
    updatePlaceholders();
}

void NetworkImage::setLoadingPlaceholder(QWidget* widget)
{
    setPlaceholderWidget(m_loading, widget);
}

void NetworkImage::setErrorPlaceholder(QWidget* widget)
{
    setPlaceholderWidget(m_failed, widget);
}

void NetworkImage::setPlaceholderIcon(Placeholder& slot, const QIcon& icon, qreal fraction, const QColor& background)
{
    // Must come first, as it clears the slot that the next lines fill.
    setPlaceholderWidget(slot, nullptr);
    slot.icon = icon;
    slot.fraction = fraction;
    slot.background = background;
    update();
}

void NetworkImage::setLoadingPlaceholder(const QIcon& icon, qreal fraction, const QColor& background)
{
    setPlaceholderIcon(m_loading, icon, fraction, background);
}

void NetworkImage::setErrorPlaceholder(const QIcon& icon, qreal fraction, const QColor& background)
{
    setPlaceholderIcon(m_failed, icon, fraction, background);
}

const NetworkImage::Placeholder* NetworkImage::currentPlaceholder() const
{
    if (m_state == State::Loading)
        return &m_loading;
    if (m_state == State::Failed)
        return &m_failed;
    return nullptr;
}

QWidget* NetworkImage::currentPlaceholderWidget() const
{
    const Placeholder* p = currentPlaceholder();
    return p ? p->widget.data() : nullptr;
}

void NetworkImage::updatePlaceholders()
{
    QWidget* shown = currentPlaceholderWidget();
    for (const Placeholder* p : { &m_loading, &m_failed })
        if (p->widget)
            p->widget->setVisible(p->widget == shown);
    if (shown) {
        shown->setGeometry(rect());
        shown->raise();
    }
}

void NetworkImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the scaled copy is kept between paints, so the next paint after a resize decodes the
    // picture again.
    m_scaled = QPixmap();
    for (const Placeholder* p : { &m_loading, &m_failed })
        if (p->widget)
            p->widget->setGeometry(rect());
}

QRectF NetworkImage::area() const
{
    const QRectF r(rect());
    if (m_clip != Clip::Circle)
        return r;
    // In a widget of 300 by 200 the square has a side of 200 and starts at x = 50.
    const qreal side = std::min(r.width(), r.height());
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

// Cover takes the larger of the two ratios, Contain the smaller. A 400 by 400 picture in an area
// of 200 by 100 has ratios 0.5 and 0.25: Cover draws it 200 by 200 from y = -50, Contain 100 by
// 100 from x = 50. At a device pixel ratio of 2 the Cover copy is 400 by 400 pixels.
std::optional<NetworkImage::Placement> NetworkImage::placement() const
{
    const QRectF a = area();
    const QSizeF imageSize = m_picture.isNull() ? QSizeF() : QSizeF(m_picture.size);
    if (a.isEmpty() || imageSize.isEmpty())
        return std::nullopt;
    const qreal scale = m_fit == Fit::Cover ? std::max(a.width() / imageSize.width(), a.height() / imageSize.height())
                                            : std::min(a.width() / imageSize.width(), a.height() / imageSize.height());
    const QSizeF drawn = m_fit == Fit::Fill ? a.size() : imageSize * scale;
    const QRectF target(
        a.center().x() - drawn.width() / 2, a.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
    return Placement { target, (drawn * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1)) };
}

QPainterPath NetworkImage::clipPath() const
{
    QPainterPath path;
    const QRectF a = area();
    if (m_clip == Clip::Circle)
        path.addEllipse(a);
    else if (m_clip == Clip::Rounded)
        path.addRoundedRect(a, m_radius, m_radius);
    else
        path.addRect(a);
    return path;
}

void NetworkImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF a = area();
    const QPainterPath clip = clipPath();

    // The state is checked too, because fetch() sets m_picture while the state is still Loading.
    const std::optional<Placement> at = m_state == State::Loaded && !m_picture.isNull() ? placement() : std::nullopt;
    if (at) {
        const QRectF target = at->target;
        const QSize pixels = at->pixels;
        const qreal dpr = devicePixelRatioF();
        // Both sizes are in device pixels, so a move to a screen with another pixel ratio also
        // makes a new copy.
        if (m_scaled.isNull() || m_scaled.size() != pixels) {
            const QImage whole = m_picture.decode();
            if (whole.isNull()) {
                // The data named a picture it does not hold; the widget fails once this paint is over.
                QTimer::singleShot(0, this, [this, url = m_url] {
                    // By the time this runs another address may be set, or an earlier timer may
                    // have failed the widget already; both cases are left alone.
                    if (m_url == url && m_state == State::Loaded)
                        fail(u"Not a picture: the data does not decode"_s);
                });
                return;
            }
            if (whole.size() != m_picture.size) {
                // Its header gave another size: drawn again with the decoded one.
                m_picture.size = whole.size();
                update();
                return;
            }
            m_scaled = QPixmap::fromImage(whole.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(dpr);
        }
        // Filling the clip path with the picture as a brush keeps a circle's edge smooth, which a
        // clip region would not.
        QBrush brush(m_scaled);
        // A texture starts at the widget's origin unless shifted to the target's corner.
        brush.setTransform(QTransform::fromTranslate(target.left(), target.top()));
        QPainterPath shape;
        shape.addRect(target);
        // Limited to the target as well as the clip, since the texture would repeat in the space
        // that Contain leaves free.
        p.fillPath(clip.intersected(shape), brush);
        return;
    }

    const Placeholder* placeholder = currentPlaceholder();
    // A placeholder widget is a child that paints itself.
    if (!placeholder || placeholder->widget)
        return;
    if (placeholder->background.isValid())
        p.fillPath(clip, placeholder->background);
    if (!placeholder->icon.isNull()) {
        const qreal side = std::min(a.width(), a.height()) * placeholder->fraction;
        const QRectF iconRect(a.center().x() - side / 2, a.center().y() - side / 2, side, side);
        p.setClipPath(clip);
        placeholder->icon.paint(&p, iconRect.toRect());
    }
}

void NetworkImage::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void NetworkImage::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is forgotten first, whichever button was released. The test is against the whole
    // widget, so a click outside a circle clip but inside the widget counts.
    const bool click = std::exchange(m_pressed, false) && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

}
