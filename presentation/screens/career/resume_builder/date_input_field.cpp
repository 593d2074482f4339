/*
 * Shows a date as text in a read-only line edit and turns clicks and keys on it into one `tapped`
 * signal; it opens no picker itself. The editor, its frame and the icon all send their events
 * through this widget's event filter, which decides what counts as a tap. Enabling or disabling
 * the widget repaints it through `applyLook`.
 */
#include "presentation/screens/career/resume_builder/date_input_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kIconSize = 18;
const QColor kDisabledFill(0xE9, 0xEB, 0xEE);
const QColor kDisabledText(0x9A, 0xA0, 0xA6);
}

DateInputField::DateInputField(const QString& label, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"dateField"_s);
    m_editor = new QLineEdit;
    m_editor->setObjectName(u"editor"_s);
    m_editor->setReadOnly(true);
    m_editor->setFrame(false);
    m_editor->setCursor(Qt::PointingHandCursor);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    m_editor->setAccessibleName(label);
    m_frame = new InputFrame(m_editor, this);
    m_frame->setCursor(Qt::PointingHandCursor);
    m_icon = new QLabel;
    m_icon->setObjectName(u"calendarIcon"_s);
    m_frame->setSuffix(m_icon);
    FormStyle::inputDecoration(m_frame, label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // Focus given to this widget lands on the editor, which is why the filter looks for key
    // presses there.
    setFocusProxy(m_editor);
    m_editor->installEventFilter(this);
    m_frame->installEventFilter(this);
    m_icon->installEventFilter(this);
    applyLook();
}

QString DateInputField::text() const
{
    return m_editor->text();
}

void DateInputField::setText(const QString& text)
{
    // Callers may set the text on each refresh; an unchanged one leaves the editor alone.
    if (text == m_editor->text())
        return;
    m_editor->setText(text);
    // A text too long for the box shows its beginning, not its end.
    m_editor->setCursorPosition(0);
    // The frame is told by hand whether there is a text.
    m_frame->setEmpty(text.isEmpty());
}

bool DateInputField::eventFilter(QObject* watched, QEvent* event)
{
    // While disabled, no event is turned into a tap; all go on to the default handling.
    if (isEnabled()) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Q_EMIT tapped();
            // Consumed, so that a click on the icon does not also reach the frame behind it and
            // tap twice.
            return true;
        }
        if (watched == m_editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return is the main key and Enter the one on the keypad; Qt reports them as different
            // keys.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Q_EMIT tapped();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateInputField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Also sent when a parent is enabled or disabled, so the look follows the effective state.
    if (event->type() == QEvent::EnabledChange)
        applyLook();
}

void DateInputField::applyLook()
{
    const bool enabled = isEnabled();
    InputFrameDecoration d = m_frame->decoration();
    d.fill = enabled ? FormStyle::inputFill : kDisabledFill;
    m_frame->setDecoration(d);
    m_frame->setEditorTextStyle(FormStyle::text(14, 400, enabled ? FormStyle::textColor : kDisabledText));
    // Drawn anew on each change, as the colour is part of the pixmap; the pixel ratio keeps it
    // sharp on dense screens.
    m_icon->setPixmap(platform::MaterialIcons::pixmap(platform::MaterialIcons::calendarToday, kIconSize,
        enabled ? FormStyle::accentColor : kDisabledText, devicePixelRatioF()));
}
