/*
 * Shows a spinner over a host widget for as long as an asynchronous refresh runs. refresh()
 * switches the indicator on, awaits the callback's task and switches it off again, whether the
 * task succeeded or failed. An event filter on the host keeps the indicator centred when the host
 * is resized and above children that are added during a refresh.
 */
#include "platform/widgets/refresh_indicator.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <exception>

#include "platform/widgets/circular_progress_indicator.h"

namespace platform {

namespace {
// Room around the disc for its shadow.
constexpr int kShadow = 4;
constexpr int kSpinnerInset = 10;
}

RefreshIndicator::RefreshIndicator(QWidget* host, Refresh onRefresh)
    : QWidget(host)
    , m_host(host)
    , m_onRefresh(std::move(onRefresh))
{
    setObjectName(QStringLiteral("refreshIndicator"));
    // Clicks and wheel turns over the disc go to what lies beneath it, so the host stays usable
    // during a refresh.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kDiscSize + 2 * kShadow, kDiscSize + 2 * kShadow);
    m_spinner = new CircularProgressIndicator(QColor(0x21, 0x96, 0xF3), this);
    m_spinner->setStrokeWidth(kDefaultStrokeWidth);
    // The widget is 41 + 2 * 4 = 49 pixels wide and the inset is 4 + 10 = 14, which leaves the
    // spinner 21 pixels in the middle of the disc.
    const int inset = kShadow + kSpinnerInset;
    m_spinner->setGeometry(inset, inset, width() - 2 * inset, height() - 2 * inset);
    host->installEventFilter(this);
    hide();
}

void RefreshIndicator::setColor(const QColor& color)
{
    m_spinner->setColor(color);
}

void RefreshIndicator::setStrokeWidth(double width)
{
    m_spinner->setStrokeWidth(width);
}

void RefreshIndicator::setDisplacement(int pixels)
{
    m_displacement = qMax(0, pixels);
    place();
}

void RefreshIndicator::setShortcut(const QKeySequence& keys)
{
    // The old shortcut goes first, so at most one exists, and an empty sequence just removes it.
    delete m_shortcut;
    m_shortcut = nullptr;
    if (keys.isEmpty() || !m_host)
        return;
    m_shortcut = new QShortcut(keys, m_host);
    m_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_shortcut, &QShortcut::activated, this, [this] { refresh(); });
}

QCoro::Task<> RefreshIndicator::refresh()
{
    if (m_refreshing || !m_onRefresh)
        co_return;
    // The indicator may be destroyed while the task is awaited, so after the co_await its members
    // are reached only through this pointer.
    QPointer self(this);
    setRefreshing(true);
    // A copy: the page may give another refresh while this one runs.
    const Refresh onRefresh = m_onRefresh;
    QCoro::Task<> running = onRefresh();
    std::exception_ptr failure;
    try {
        co_await std::move(running);
    } catch (...) {
        // The exception is held back until the indicator is hidden, then rethrown to whoever
        // awaits refresh().
        failure = std::current_exception();
    }
    if (self)
        self->setRefreshing(false);
    if (failure)
        std::rethrow_exception(failure);
}

void RefreshIndicator::setRefreshing(bool refreshing)
{
    // Set before the signal goes out, so a slot that asks isRefreshing() gets the new state.
    m_refreshing = refreshing;
    if (refreshing) {
        place();
        show();
        raise();
    } else {
        hide();
    }
    Q_EMIT refreshingChanged(refreshing);
}

void RefreshIndicator::place()
{
    if (!m_host)
        return;
    // The shadow margin is taken off so that the displacement counts to the disc itself. In a host
    // 400 wide, the default 40 puts the widget at x = (400 - 49) / 2 = 175 and y = 36, with the
    // disc's top at 40.
    move((m_host->width() - width()) / 2, m_displacement - kShadow);
}

bool RefreshIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    // Whatever the host shows later stays below the indicator.
    if (watched == m_host && event->type() == QEvent::ChildAdded && m_refreshing)
        raise();
    // The events are only observed here; the base filter's result lets the host handle them as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void RefreshIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(kShadow, kShadow, kDiscSize, kDiscSize);
    // A soft shadow under the disc, a little lower than it.
    for (int i = kShadow; i > 0; --i) {
        // The ellipses shrink towards the disc and their faint blacks add up where they overlap,
        // so the shadow is darkest at the disc's edge and fades outwards.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawEllipse(disc.adjusted(-i, -i + 1.5, i, i + 1.5));
    }
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
}

}
