/*
 * Shows timed message bars at the foot of a host widget, one at a time. show() finds the host,
 * then either starts a bar or, while one is up, stores its options in a queue object that is a
 * child of the host and goes with it. A started bar places itself, runs its timer and is deleted
 * on closing. Until then it filters the host's events to follow its size and stay on top.
 */
#include "platform/ui/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <deque>

namespace platform {

namespace {
// Around a floating bar: to the window's sides and to its foot.
constexpr int kFloatingSideMargin = 15;
constexpr int kFloatingBottomMargin = 10;
constexpr qreal kFloatingRadius = 4;

// The bars of one window that wait for the one shown.
class SnackBarQueue final : public QObject {
public:
    using QObject::QObject;
    std::deque<SnackBarOptions> waiting;
    // Turns null by itself when the bar is deleted, which is how show() knows that the host is
    // free.
    QPointer<SnackBar> shown;
};

const char* const kHostProperty = "platform.snackBarHost";

SnackBarQueue* queueOf(QWidget* host)
{
    // Direct children only: a host nested inside this one has a queue of its own, which must not
    // be found here.
    auto* queue = host->findChild<SnackBarQueue*>(QStringLiteral("snackBarQueue"), Qt::FindDirectChildrenOnly);
    if (!queue) {
        queue = new SnackBarQueue(host);
        queue->setObjectName(QStringLiteral("snackBarQueue"));
    }
    return queue;
}
}

SnackBar::SnackBar(QWidget* host, const SnackBarOptions& options)
    : QWidget(host)
    , m_options(options)
{
    setObjectName(QStringLiteral("snackBar"));
    // The timer only closes the bar; this attribute makes closing delete it too.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    m_label = new QLabel(options.message, this);
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    options.textStyle.applyTo(m_label);
    layout->addWidget(m_label);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    host->installEventFilter(this);
}

void SnackBar::show(const QWidget* context, const SnackBarOptions& options)
{
    if (!context)
        return;
    QWidget* host = hostOf(context);
    SnackBarQueue* queue = queueOf(host);
    if (queue->shown) {
        queue->waiting.push_back(options);
        return;
    }
    auto* bar = new SnackBar(host, options);
    queue->shown = bar;
    connect(bar, &QObject::destroyed, queue, [queue, host] {
        if (queue->waiting.empty())
            return;
        const SnackBarOptions next = queue->waiting.front();
        queue->waiting.pop_front();
        auto* following = new SnackBar(host, next);
        queue->shown = following;
        following->start();
    });
    bar->start();
}

SnackBar* SnackBar::current(const QWidget* context)
{
    if (!context)
        return nullptr;
    // Looks the queue up without creating one, so asking leaves the host unchanged.
    auto* queue
        = hostOf(context)->findChild<SnackBarQueue*>(QStringLiteral("snackBarQueue"), Qt::FindDirectChildrenOnly);
    return queue ? queue->shown.data() : nullptr;
}

void SnackBar::setHost(QWidget* widget)
{
    if (widget)
        widget->setProperty(kHostProperty, true);
}

QWidget* SnackBar::hostOf(const QWidget* context)
{
    if (!context)
        return nullptr;
    // The mark is tested before the window check, so a window can be a host too. The walk ends at
    // the first window, since a dialog may have a parent widget in another window.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (w->property(kHostProperty).toBool())
            return const_cast<QWidget*>(w);
        if (w->isWindow())
            break;
    }
    return context->window();
}

QString SnackBar::message() const
{
    return m_options.message;
}

void SnackBar::start()
{
    // Placed before it is shown, so it first appears where it belongs. The time counts from here,
    // not from when the bar was queued.
    place();
    QWidget::show();
    raise();
    m_timer->start(m_options.durationMs);
}

void SnackBar::place()
{
    QWidget* host = parentWidget();
    const int side = m_options.floating ? kFloatingSideMargin : 0;
    const int bottom = m_options.floating ? kFloatingBottomMargin : 0;
    // Floating with width 300: a host 400 wide gives min(370, 300) = 300 at x = 50, and one 320
    // wide gives 290 at x = 15.
    int w = qMax(1, host->width() - 2 * side);
    if (m_options.floating && m_options.width > 0)
        w = qMin(w, m_options.width);
    // The wrapped label makes the height depend on the width; the size hint serves when the layout
    // gives no such height.
    const int h = qMin(heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height(), host->height() - bottom);
    setGeometry((host->width() - w) / 2, host->height() - bottom - h, w, h);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { raise(); }); // stays above widgets added later
    }
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_options.floating) {
        p.fillRect(rect(), m_options.background);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_options.background);
    p.drawRoundedRect(QRectF(rect()), kFloatingRadius, kFloatingRadius);
}

}
