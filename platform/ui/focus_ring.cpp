/*
 * Draws a two-tone ring over the control that has the keyboard focus in the scope's window. A
 * filter on the whole application follows focus, key, resize and child events, and keeps at most
 * one mark, a child widget of the focused control. A control focused by a click is remembered
 * without a ring, and the next key press on it brings the ring up.
 */
#include "platform/ui/focus_ring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/modules/web_view.h"

namespace platform {

namespace {
// The dynamic property by which showOn asks for a ring on a widget that Tab does not reach.
const char* const kShowsRing = "focusRingShown";

// Lies over its control as a child but takes neither mouse nor focus, so the control works as if
// it were not there.
class RingMark final : public QWidget {
public:
    explicit RingMark(QWidget* control)
        : QWidget(control)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect());
        // A quarter of the shorter side, at most 6: a control of 100 by 20 gets 5, and the edge
        // two pixels further in gets 3.
        const qreal radius = qMin(6.0, qMin(outer.width(), outer.height()) / 4);
        QPainterPath dark;
        dark.addRoundedRect(outer, radius, radius);
        // The path's default odd-even fill leaves the inner rectangle empty, so only the band
        // between the two is painted: dark for the outer 2 pixels, then light up to kWidth.
        dark.addRoundedRect(outer.adjusted(2, 2, -2, -2), qMax(0.0, radius - 2), qMax(0.0, radius - 2));
        p.fillPath(dark, FocusRing::darkTone());
        QPainterPath light;
        light.addRoundedRect(outer.adjusted(2, 2, -2, -2), qMax(0.0, radius - 2), qMax(0.0, radius - 2));
        const int w = FocusRing::kWidth;
        light.addRoundedRect(outer.adjusted(w, w, -w, -w), qMax(0.0, radius - w), qMax(0.0, radius - w));
        p.fillPath(light, FocusRing::lightTone());
    }
};

bool isInWebView(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const WebView*>(w))
            return true;
    return false;
}
}

FocusRing::FocusRing(QWidget* scope)
    : QObject(scope)
    , m_scope(scope)
{
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    remove();
}

void FocusRing::showOn(QWidget* widget)
{
    if (widget)
        widget->setProperty(kShowsRing, true);
}

QWidget* FocusRing::markOf(const QWidget* control)
{
    if (!control)
        return nullptr;
    for (QObject* child : control->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->objectName() == QLatin1String("focusRing"))
            return w;
    return nullptr;
}

bool FocusRing::wantsRing(const QWidget* widget) const
{
    if (!widget || !m_scope || widget->window() != m_scope->window() || isInWebView(widget))
        return false;
    // Tests the Tab bit: StrongFocus and WheelFocus contain it, ClickFocus does not.
    return (widget->focusPolicy() & Qt::TabFocus) || widget->property(kShowsRing).toBool();
}

void FocusRing::place(QWidget* control)
{
    if (m_control == control && m_mark)
        return;
    remove();
    m_control = control;
    m_mark = new RingMark(control);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_mark->show();
    m_mark->raise();
}

void FocusRing::remove()
{
    delete m_mark.data();
    m_mark = nullptr;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* control = qobject_cast<QWidget*>(watched);
        // The filter sees the events of all objects, including those that are no widgets; windows
        // themselves get no ring.
        if (!control || control->isWindow())
            break;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (control != m_control)
            remove();
        // Remembered even when no ring follows, since the key press case compares against it.
        m_control = control;
        if (wantsRing(control) && reason != Qt::MouseFocusReason)
            place(control);
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_control) {
            remove();
            m_control = nullptr;
        }
        break;
    // A key that a child ignores goes on to its parents, so hasFocus() tells whether the control
    // itself was typed on.
    case QEvent::KeyPress:
        // A key on a control focused by a click: now the keyboard is in use.
        if (watched == m_control && !m_mark && wantsRing(m_control) && m_control->hasFocus())
            place(m_control);
        break;
    case QEvent::Resize:
        if (watched == m_control && m_mark)
            m_mark->setGeometry(m_control->rect());
        break;
    case QEvent::ChildAdded:
        // A child shown over the control later would hide the ring.
        if (watched == m_control && m_mark)
            m_mark->raise();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}
