/*
 * Slides a panel in over a host widget and dims the rest. Two values carry the state: m_open is
 * where the drawer is meant to go, m_progress how far the panel has come. open() and close() set
 * the first and let animateTo() move the second, with or without an animation; both ways end in
 * fullyOpened() or in finishClose(), chosen by m_open. A change of mind midway therefore just
 * turns the slide around.
 */
#include "platform/widgets/side_drawer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "platform/ui/navigator.h"

namespace platform {

SideDrawer::SideDrawer(QWidget* host)
    : QWidget(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("sideDrawer"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toDouble()); });
    // Qt emits finished when an animation reaches its end, not when stop() cuts it short, so a
    // reversed slide does not report an end it never reached.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_open)
            Q_EMIT fullyOpened();
        else
            finishClose();
    });
    if (m_host)
        m_host->installEventFilter(this);
}

SideDrawer::~SideDrawer()
{
    delete m_panel;
}

void SideDrawer::open()
{
    if (m_open || !m_host || !m_builder)
        return;
    // Set before the builder runs, so that a nested call to open() returns at once; taken back if
    // the builder gives no panel.
    m_open = true;
    // A drawer reopened while it is still closing keeps its panel and slides on from where it is.
    if (!m_panel) {
        m_panel = m_builder();
        if (!m_panel) {
            m_open = false;
            return;
        }
        m_panel->setParent(this);
        m_progress = 0;
    }
    setGeometry(m_host->rect());
    // Placing the panel before it is shown keeps a new one out of sight at the left until the
    // slide begins.
    layoutPanel();
    m_panel->show();
    show();
    raise();
    // Key presses such as Escape reach the drawer through the focus.
    setFocus(Qt::OtherFocusReason);
    Q_EMIT opened();
    animateTo(1);
}

void SideDrawer::close()
{
    if (!m_open)
        return;
    // The flag must change before animateTo(), which may finish at once and picks the ending by
    // it.
    m_open = false;
    animateTo(0);
}

void SideDrawer::animateTo(double target)
{
    m_animation->stop();
    const bool animate = m_durationMs > 0 && Navigator::animationsEnabled() && isVisible();
    if (!animate) {
        setProgress(target);
        if (m_open)
            Q_EMIT fullyOpened();
        else
            finishClose();
        return;
    }
    // A reversal midway takes only the time that is left to go.
    m_animation->setDuration(qMax(1, int(std::lround(m_durationMs * std::abs(target - m_progress)))));
    // Closing from progress 0.4 with a duration of 250 takes 100 ms, and starting at the present
    // progress keeps the panel from jumping.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void SideDrawer::finishClose()
{
    if (m_open)
        return;
    hide();
    if (m_panel) {
        m_panel->hide();
        // The close may come from a widget inside the panel, so deletion waits for the event loop.
        // The pointer is cleared now, before closed() is emitted, so that an open() from then on
        // builds a new panel.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    Q_EMIT closed();
}

void SideDrawer::setProgress(double progress)
{
    m_progress = progress;
    layoutPanel();
    update();
}

void SideDrawer::layoutPanel()
{
    if (!m_panel)
        return;
    const int w = qMin(m_panel->width(), width());
    // A panel 300 wide sits at -300 at progress 0, at -225 at 0.25 and at 0 when open.
    const int x = int(std::lround(-w * (1.0 - m_progress)));
    m_panel->setGeometry(x, 0, w, height());
}

void SideDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor scrim = m_scrim;
    // The dimming follows the slide: at progress 0.5 the scrim has half of its set opacity.
    scrim.setAlphaF(m_scrim.alphaF() * m_progress);
    p.fillRect(rect(), scrim);
}

void SideDrawer::mousePressEvent(QMouseEvent* event)
{
    // Presses on the panel that its widgets leave unhandled land here too: only the scrim closes.
    const bool onPanel = m_panel && m_panel->geometry().contains(event->position().toPoint());
    // The mouse's back button closes the drawer even over the panel.
    if (event->button() == Qt::BackButton || (event->button() == Qt::LeftButton && !onPanel))
        close();
    // Accepting the press keeps it from travelling on to the host, which is the parent.
    event->accept();
}

void SideDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back
        || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SideDrawer::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden drawer can skip this, as open() takes the host's size anew.
    if (watched == m_host && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(m_host->rect());
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

}
