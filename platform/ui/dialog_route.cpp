#include "platform/ui/dialog_route.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"

Q_LOGGING_CATEGORY(lcDialog, "velmora.platform.dialog")

namespace platform {

namespace {
const char* const kDefaultControl = "dialogDefaultControl";

// The dialogs up, in the order they came.
QList<QPointer<DialogOverlay>>& openOverlays()
{
    static QList<QPointer<DialogOverlay>> overlays;
    return overlays;
}

bool canTakeFocus(const QWidget* control, const QWidget* within)
{
    return control && control->isVisibleTo(within) && control->isEnabled();
}
}

DialogOverlay::DialogOverlay(QWidget* dialog, const DialogOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog)
    , m_options(options)
{
    setObjectName(QStringLiteral("dialogOverlay"));
    // A press on the barrier or on the card between its controls leaves the focus where it is; the
    // overlay itself has it only in a dialog without controls (so that Escape reaches the
    // navigator's handling of overlays).
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_dialog) {
        m_dialog->setParent(this);
        // A dialog whose content changes while it is up (a list that finished loading) is placed
        // again at its new size.
        m_dialog->installEventFilter(this);
    }
    openOverlays().append(this);
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

DialogOverlay::~DialogOverlay()
{
    disconnect(m_focusWatch);
    openOverlays().removeAll(this);
    openOverlays().removeAll(nullptr);
    tellWindow();
}

DialogOverlay* DialogOverlay::topmost(const QWidget* window)
{
    if (!window)
        return nullptr;
    const QList<QPointer<DialogOverlay>>& overlays = openOverlays();
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        DialogOverlay* overlay = *it;
        if (!overlay || overlay->m_dismissed || !overlay->isVisible() || overlay->window() != window->window())
            continue;
        // One its navigator has already let go of (popped, on its way out) has no say.
        const Navigator* nav = Navigator::of(overlay);
        if (nav && nav->routeOf(overlay))
            return overlay;
    }
    return nullptr;
}

void DialogOverlay::setDefaultControl(QWidget* control)
{
    if (control)
        control->setProperty(kDefaultControl, true);
}

QWidget* DialogOverlay::defaultControl() const
{
    if (!m_dialog)
        return nullptr;
    const QList<QWidget*> all = m_dialog->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (w->property(kDefaultControl).toBool() && canTakeFocus(w, m_dialog))
            return w;
    for (QWidget* w : all)
        if (auto* button = qobject_cast<QPushButton*>(w); button && button->isDefault() && canTakeFocus(w, m_dialog))
            return w;
    return ReadingOrderFocus::orderedControls(m_dialog).value(0);
}

void DialogOverlay::focusDefault()
{
    QWidget* control = defaultControl();
    // Not a mouse focus: the control shows its focus mark, so that the keyboard user sees what
    // Enter presses.
    (control ? control : this)->setFocus(Qt::OtherFocusReason);
    m_lastFocus = control;
}

void DialogOverlay::keepFocusInside(QWidget* now)
{
    if (m_guarding || !now || now->window() != window())
        return;
    if (now == this || isAncestorOf(now)) {
        if (now != this)
            m_lastFocus = now;
        return;
    }
    // A dialog that came later, or one on its way out, leaves the focus to the others.
    if (topmost(this) != this)
        return;
    m_guarding = true;
    QWidget* back = canTakeFocus(m_lastFocus, this) ? m_lastFocus.data() : defaultControl();
    (back ? back : this)->setFocus(Qt::OtherFocusReason);
    m_guarding = false;
}

bool DialogOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && event->type() == QEvent::LayoutRequest)
        layoutDialog();
    return QWidget::eventFilter(watched, event);
}

DialogOverlay* DialogOverlay::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* overlay = qobject_cast<DialogOverlay*>(const_cast<QWidget*>(w)))
            return overlay;
    return nullptr;
}

QRect DialogOverlay::dialogGeometry() const
{
    if (!m_dialog)
        return {};
    const int margin = m_options.margin;
    const bool foot = m_options.placement == DialogPlacement::Foot;
    const int maxWidth = qMax(1, qMin(m_options.maxWidth, foot ? width() : width() - 2 * margin));
    int maxHeight = qMax(1, foot ? height() - margin : height() - 2 * margin);
    if (m_options.maxHeightFactor < 1.0)
        maxHeight = qMax(1, qMin(maxHeight, int(height() * m_options.maxHeightFactor)));
    const QSize hint = m_dialog->sizeHint();
    const int w = qMin(qBound(m_dialog->minimumWidth(), hint.width(), m_dialog->maximumWidth()), maxWidth);
    const int h = qMin(m_dialog->hasHeightForWidth() ? m_dialog->heightForWidth(w) : hint.height(), maxHeight);
    return QRect((width() - w) / 2, foot ? height() - h : (height() - h) / 2, w, h);
}

void DialogOverlay::dismiss(const QVariant& result)
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    Navigator* nav = Navigator::of(this);
    Route* route = nav ? nav->routeOf(this) : nullptr;
    if (!route)
        return;
    // The dialog may not be on top (something was pushed over it): then it leaves without result.
    if (!nav->isCurrent(route) || !nav->pop(result))
        nav->removeRoute(route);
}

void DialogOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor barrier = m_options.barrierColor;
    barrier.setAlphaF(barrier.alphaF() * m_progress);
    p.fillRect(rect(), barrier);
}

void DialogOverlay::mousePressEvent(QMouseEvent* event)
{
    // The mouse's back button is a back request like Escape: it goes on to the window's back
    // handling, which closes the dialog where its barrier may.
    if (event->button() == Qt::BackButton) {
        event->ignore();
        return;
    }
    // Presses inside the dialog that its controls did not take arrive here too: only the barrier
    // outside it dismisses.
    event->accept();
    if (m_options.barrierDismissible && !dialogGeometry().contains(event->position().toPoint()))
        dismiss();
}

void DialogOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutDialog();
}

bool DialogOverlay::isShownIn(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window)
        return false;
    const QList<DialogOverlay*> overlays = window->findChildren<DialogOverlay*>();
    return std::any_of(overlays.cbegin(), overlays.cend(), [](const DialogOverlay* o) { return o->isVisible(); });
}

void DialogOverlay::tellWindow() const
{
    // From the event loop: the window may be going itself (this overlay with it).
    if (QWidget* w = window(); w && w != this)
        QTimer::singleShot(0, w, [w] { w->setProperty(kChangedProperty, w->property(kChangedProperty).toInt() + 1); });
}

void DialogOverlay::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tellWindow();
}

void DialogOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tellWindow();
    if (!m_transitionStarted) {
        m_transitionStarted = true;
        startTransition();
        focusDefault();
    }
}

void DialogOverlay::layoutDialog()
{
    if (!m_dialog)
        return;
    QRect target = dialogGeometry();
    if (m_progress < 1.0) {
        const double rest = 1.0 - m_progress;
        switch (m_options.transition) {
        case DialogTransition::SlideFromRight:
            target.translate(int((width() - target.left()) * rest), 0);
            break;
        case DialogTransition::SlideFromBottom:
            target.translate(0, int((height() - target.top()) * rest));
            break;
        case DialogTransition::SlideFromTop:
            target.translate(0, -int(target.bottom() * rest));
            break;
        case DialogTransition::Scale: {
            const QPoint centre = target.center();
            const double s = 0.3 + 0.7 * m_progress;
            target.setSize(QSize(qMax(1, int(target.width() * s)), qMax(1, int(target.height() * s))));
            target.moveCenter(centre);
            break;
        }
        case DialogTransition::Fade:
            break;
        }
    }
    m_dialog->setGeometry(target);
}

void DialogOverlay::startTransition()
{
    if (!Navigator::animationsEnabled() || m_options.transitionMs <= 0 || !m_dialog) {
        m_progress = 1.0;
        layoutDialog();
        return;
    }
    m_progress = 0.0;
    m_fade = new QGraphicsOpacityEffect(m_dialog);
    m_fade->setOpacity(0.0);
    m_dialog->setGraphicsEffect(m_fade);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(m_options.transitionMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        if (m_fade)
            m_fade->setOpacity(m_progress);
        layoutDialog();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1.0;
        // Drawn without the effect from now on: it renders through an off-screen buffer.
        if (m_dialog)
            m_dialog->setGraphicsEffect(nullptr);
        m_fade = nullptr;
        layoutDialog();
        update();
    });
    layoutDialog();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

Navigator* dialogNavigatorFor(const QWidget* context)
{
    if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(context)))
        return nav;
    if (Navigator* nav = Navigator::of(context))
        return nav;
    return Navigator::root();
}

QCoro::Task<QVariant> showDialog(const QWidget* context, std::function<QWidget*()> build, DialogOptions options)
{
    Navigator* nav = dialogNavigatorFor(context);
    if (!nav) {
        qCWarning(lcDialog).noquote() << "no navigator for dialog" << options.name << "- not shown";
        co_return QVariant();
    }
    Route::Builder overlay = [build, options]() -> QWidget* { return new DialogOverlay(build(), options); };
    auto route = std::make_unique<Route>(std::move(overlay), Route::Kind::Overlay, RouteSettings { options.name, {} });
    route->setBarrierDismissible(options.barrierDismissible);
    QCoro::Task<QVariant> pushed = nav->push(std::move(route));
    co_return co_await std::move(pushed);
}

}
