/*
 * Draws the box, label, hint and border around an editor widget that it takes in as a child. Two
 * flags drive the look: focus, which the event filter reads from the editor, and emptiness, which
 * is reported through setEmpty(). Together they decide whether the label floats on the border or
 * lies where the text goes. updateMargins() reserves the room for the floating label, and
 * boxRect() and paintEvent() rely on the same label height, so these have to change together.
 */
#include "presentation/widgets/input_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/material_colors.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

namespace {
// A label of size 16 floats at 16 × 0.75 = 12.
constexpr double kFloatingScale = 0.75;
}

InputFrameDecoration InputFrameDecoration::outlined(
    const QColor& border, double radius, double focusedRadius, const QColor& textColor)
{
    InputFrameDecoration d;
    d.radius = radius;
    d.focusedRadius = focusedRadius;
    // One colour serves both states, so focus shows only in the width and the corner radius.
    d.enabledBorder = d.focusedBorder = border;
    d.enabledWidth = 1;
    d.focusedWidth = 2;
    d.errorBorder = AppColors::errorColor;
    d.errorWidth = 2;
    d.fill = AppColors::white;
    d.labelStyle = CustomTextWidget::bodyTextNormal(textColor, 10);
    // Grey whatever the text's colour: a hint must never pass for something typed.
    d.hintStyle = CustomTextWidget::bodyTextNormal(platform::MaterialColors::grey.shade(600), 10);
    d.errorStyle = CustomTextWidget::bodyTextNormal(AppColors::errorColor, 10);
    return d;
}

InputFrame::InputFrame(QWidget* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("inputFrame"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    m_row = new QHBoxLayout;
    m_row->setSpacing(8);
    m_prefix = new QLabel(this);
    m_prefix->setObjectName(QStringLiteral("inputPrefixIcon"));
    m_prefix->setAlignment(Qt::AlignCenter);
    m_prefix->hide();
    m_row->addWidget(m_prefix);
    // The frame becomes the editor's parent and therefore its owner.
    editor->setParent(this);
    m_row->addWidget(editor, 1);
    column->addLayout(m_row);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("inputErrorText"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    editor->installEventFilter(this);
    // Giving focus to the frame hands it to the editor, so callers need not know the editor.
    setFocusProxy(editor);
    updateMargins();
}

void InputFrame::setDecoration(const InputFrameDecoration& decoration)
{
    m_decoration = decoration;
    decoration.errorStyle.applyTo(m_errorLabel);
    // The label's font and the border widths both come from the decoration, so the margins are
    // computed anew.
    updateMargins();
    update();
}

void InputFrame::setEditorTextStyle(const platform::TextStyle& style)
{
    if (!m_editor)
        return;
    m_editor->setFont(style.font());
    // The sheet names the editor's class so that it applies to that type alone. An editor of
    // another type gets the font but no sheet.
    const char* type = qobject_cast<QLineEdit*>(m_editor) ? "QLineEdit"
        : qobject_cast<QPlainTextEdit*>(m_editor)         ? "QPlainTextEdit"
        : qobject_cast<QTextEdit*>(m_editor)              ? "QTextEdit"
                                                          : nullptr;
    if (!type)
        return;
    // The colour in the editor's own sheet, never in its palette: the sheet sets the palette it had
    // before back whenever the editor is polished again (put into a page, say), and the theme's
    // text colour would show (white on the white box in the dark theme).
    const QString sheet = QStringLiteral("%1 { background: transparent; border: none; padding: 0; color: %2; }")
                              .arg(QLatin1String(type), style.color.name(QColor::HexArgb));
    // Setting a sheet makes Qt style the widget again, so an unchanged one is skipped.
    if (m_editor->styleSheet() != sheet)
        m_editor->setStyleSheet(sheet);
}

void InputFrame::setLabel(const QString& label)
{
    // Going from no label to some label, or back, changes the room needed at the top, which a new
    // hint does not.
    m_label = label;
    updateMargins();
    update();
}

void InputFrame::setHint(const QString& hint)
{
    m_hint = hint;
    update();
}

void InputFrame::setPrefixIcon(char16_t icon, const QColor& color, double size)
{
    // A zero icon hides the prefix, and a hidden widget takes no room in the row.
    if (!icon) {
        m_prefix->hide();
        return;
    }
    m_prefix->setFont(platform::MaterialIcons::font(size));
    m_prefix->setText(QString(QChar(icon)));
    QPalette p = m_prefix->palette();
    p.setColor(QPalette::WindowText, color);
    m_prefix->setPalette(p);
    m_prefix->show();
}

void InputFrame::setSuffix(QWidget* suffix)
{
    // Deletion is deferred, so the old suffix can be replaced from within its own signal. A null
    // suffix just removes the old one.
    if (m_suffix)
        m_suffix->deleteLater();
    m_suffix = suffix;
    if (suffix) {
        suffix->setParent(this);
        m_row->addWidget(suffix);
    }
}

void InputFrame::setErrorText(const QString& error)
{
    if (error == m_error)
        return;
    // An empty text clears the error: the label is hidden and the layout gives its room back.
    m_error = error;
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
    update();
}

bool InputFrame::isLabelFloating() const
{
    // Text keeps the label up after the focus has left, since it would otherwise be drawn across
    // what was typed.
    return !m_label.isEmpty() && (m_focused || !m_empty);
}

// Nothing here reads the editor's text, so this has to be called when the text becomes empty or
// stops being so; label and hint depend on it.
void InputFrame::setEmpty(bool empty)
{
    if (empty == m_empty)
        return;
    m_empty = empty;
    update();
}

platform::TextStyle InputFrame::floatingLabelStyle() const
{
    platform::TextStyle style = m_decoration.labelStyle;
    style.fontSize *= kFloatingScale;
    return style;
}

double InputFrame::floatingLabelHeight() const
{
    return m_label.isEmpty() ? 0 : QFontMetricsF(floatingLabelStyle().font()).height();
}

void InputFrame::updateMargins()
{
    // The top border runs through the middle of the floating label: keep room above it.
    const int top = int(floatingLabelHeight() / 2);
    layout()->setContentsMargins(0, top, 0, 0);
    // The wider of the two strong borders is reserved in every state, so the text does not jump on
    // focus or error. With widths of 2 and a vertical padding of 10, the row keeps 12 above and
    // below.
    const int border = int(qMax(m_decoration.focusedWidth, m_decoration.errorWidth));
    m_row->setContentsMargins(m_decoration.horizontalPadding, m_decoration.verticalPadding + border,
        m_decoration.horizontalPadding, m_decoration.verticalPadding + border);
}

QRect InputFrame::boxRect() const
{
    // This must be the same rounding as in updateMargins(). With a label 15 high the top is 7; a
    // row ending at pixel 47 then gives a box 47 - 7 + 1 = 41 high, and the error text stays
    // outside it.
    const int top = int(floatingLabelHeight() / 2);
    // The row's geometry holds its paddings: the box ends where the row ends.
    return QRect(0, top, width(), qMax(1, m_row->geometry().bottom() - top + 1));
}

void InputFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const InputFrameDecoration& d = m_decoration;
    const bool error = hasError();
    // An error outranks focus for width and colour, while the radius follows focus alone.
    const double penWidth = error ? d.errorWidth : m_focused ? d.focusedWidth : d.enabledWidth;
    const QColor penColor = error ? d.errorBorder : m_focused ? d.focusedBorder : d.enabledBorder;
    const double radius = m_focused ? d.focusedRadius : d.radius;
    // A pen is centred on its path, so the path is moved in by half its width: with a pen of 2, by
    // 1 on each side. Otherwise the outer half would fall outside the box.
    const QRectF box = QRectF(boxRect()).adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);

    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    p.fillPath(outline, d.fill);

    const QRect editorRect = m_editor ? m_editor->geometry() : box.toRect();
    const bool floating = isLabelFloating();
    QRectF notch;
    if (floating) {
        const QFont font = floatingLabelStyle().font();
        const double w = QFontMetricsF(font).horizontalAdvance(m_label);
        const double h = floatingLabelHeight();
        // The label starts at the prefix icon if there is one, else at the editor; the 8 is the
        // row's spacing. Its middle lies on the border's line.
        const QRectF labelRect(
            editorRect.left() - (m_prefix->isVisible() ? m_prefix->width() + 8 : 0), box.top() - h / 2, w, h);
        // Four more pixels on each side keep the border from touching the letters.
        notch = labelRect.adjusted(-4, 0, 4, 0);
        p.save();
        p.setFont(font);
        p.setPen(error ? d.errorBorder : floatingLabelStyle().color);
        p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, m_label);
        p.restore();
    }
    p.save();
    // The clip leaves out the notch, so the border breaks behind the floating label. The fill was
    // painted earlier without the clip and so reaches under the label.
    if (!notch.isNull()) {
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        QPainterPath gap;
        gap.addRect(notch);
        p.setClipPath(clip.subtracted(gap));
    }
    p.setPen(QPen(penColor, penWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();

    // The label sits where the text goes while the box is empty and unfocused; the hint shows
    // once it has floated (or when there is no label).
    if (m_empty) {
        // Label and hint are painted by the frame, beneath the editor, so they show only through
        // an editor with a transparent background, as setEditorTextStyle() makes it.
        const bool showLabel = !m_label.isEmpty() && !floating;
        const QString text = showLabel ? m_label : m_hint;
        const platform::TextStyle& style = showLabel ? d.labelStyle : d.hintStyle;
        if (!text.isEmpty()) {
            p.setFont(style.font());
            p.setPen(style.color);
            const Qt::Alignment vertical
                = editorRect.height() > 2 * QFontMetrics(style.font()).height() ? Qt::AlignTop : Qt::AlignVCenter;
            p.drawText(editorRect.adjusted(2, vertical == Qt::AlignTop ? 4 : 0, 0, 0), Qt::AlignLeft | vertical, text);
        }
    }
}

bool InputFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The event is only observed and passed on, so the editor still handles its focus
            // itself.
            m_focused = event->type() == QEvent::FocusIn;
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InputFrame::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere in the box puts the cursor into the editor.
    if (m_editor)
        m_editor->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
