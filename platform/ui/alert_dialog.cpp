/*
 * Builds a card of a title, a text and a row of flat buttons from an AlertContent and runs it as a
 * dialog. show() hands showDialog() a function that makes the card without a parent; the
 * DialogOverlay then adopts it and gives it its place and focus. A pressed button emits
 * triggered() first and then, unless its action stays open, dismisses the overlay with its result,
 * which ends the awaited show().
 */
#include "platform/ui/alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {
// The widest an alert grows: a wide alert asks for it, a long text wraps at it, and the overlay
// narrows it to the window's room.
constexpr int kWidestWidth = 560;
}

AlertDialog::AlertDialog(const AlertContent& content, QWidget* parent)
    : QWidget(parent)
    , m_background(content.background)
    , m_widest(content.widest)
{
    setObjectName(QStringLiteral("alertDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->setSpacing(16);
    auto* title = new QLabel(content.title, this);
    title->setObjectName(QStringLiteral("alertDialogTitle"));
    title->setWordWrap(true);
    content.titleStyle.applyTo(title);
    layout->addWidget(title);
    auto* text = new QLabel(content.content, this);
    text->setObjectName(QStringLiteral("alertDialogContent"));
    text->setWordWrap(true);
    content.contentStyle.applyTo(text);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Settled before the loop: the first button may be the default only if no later action is
    // marked.
    const bool marked = std::any_of(
        content.actions.cbegin(), content.actions.cend(), [](const AlertAction& a) { return a.isDefault; });
    for (const AlertAction& action : content.actions) {
        auto* button = new QPushButton(action.label, this);
        button->setObjectName(action.name);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(action.style.font());
        const auto rgba = [](const QColor& c) {
            return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
        };
        QString sheet = QStringLiteral(
            "QPushButton { border: none; border-radius: 6px; padding: 8px 12px; color: %1; background: transparent; }")
                            .arg(action.style.color.name(QColor::HexArgb));
        // With two tints the focus rule stands last, so a button that is both focused and under
        // the pointer shows the focus tint.
        if (action.hoverTint == action.focusTint)
            sheet += QStringLiteral("QPushButton:hover, QPushButton:focus { background: %1; }")
                         .arg(rgba(action.hoverTint));
        else
            sheet += QStringLiteral("QPushButton:hover { background: %1; }QPushButton:focus { background: %2; }")
                         .arg(rgba(action.hoverTint), rgba(action.focusTint));
        if (action.disabledColor.isValid())
            sheet += QStringLiteral("QPushButton:disabled { color: %1; }")
                         .arg(action.disabledColor.name(QColor::HexArgb));
        button->setStyleSheet(sheet);
        // Copied, because the click comes long after the constructor, when the caller's content
        // may be gone.
        const QVariant result = action.result;
        const bool closes = action.closes;
        connect(button, &QPushButton::clicked, this, [this, result, closes] {
            Q_EMIT triggered(result);
            if (!closes)
                return;
            // Looked up at the click, since the card has no overlay yet while it is built. If a
            // listener of triggered() has already dismissed the alert, this second dismiss() does
            // nothing.
            if (DialogOverlay* overlay = DialogOverlay::of(this))
                overlay->dismiss(result);
        });
        row->addWidget(button);
        // Compares addresses, so only the list's own first element matches. If several actions are
        // marked, the overlay focuses the first of their buttons that is visible and enabled.
        if (marked ? action.isDefault : &action == &content.actions.first())
            DialogOverlay::setDefaultControl(button);
    }
    layout->addLayout(row);
}

QCoro::Task<QVariant> AlertDialog::show(const QWidget* context, AlertContent content, DialogOptions options)
{
    // Built outside the co_await: GCC 12 mishandles temporaries inside co_await expressions.
    std::function<QWidget*()> build = [content] { return new AlertDialog(content); };
    // Only ever narrows: a caller's 400 stays 400, while 800 becomes 560.
    options.maxWidth = qMin(options.maxWidth, kWidestWidth);
    QCoro::Task<QVariant> shown = showDialog(context, std::move(build), options);
    co_return co_await std::move(shown);
}

QSize AlertDialog::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_widest)
        hint.setWidth(kWidestWidth);
    return hint;
}

void AlertDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

}
