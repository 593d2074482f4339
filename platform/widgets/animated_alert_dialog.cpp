/*
 * Shows a modal alert and hands its outcome back through a coroutine. show() turns the options
 * into a dialog route whose builder creates the widget, then waits for the route's result. The
 * constructor lays out the parts the options ask for, and each button leads to finish(), which
 * dismisses the overlay with the result as an int; show() turns that int back into an AlertResult.
 * headerSize() is the shared measure that keeps margins, painted card, picture and close mark
 * aligned.
 */
#include "platform/widgets/animated_alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/navigator.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/svg_picture.h"

namespace platform {

namespace {
constexpr int kRadius = 12;
constexpr int kPadding = 16;

// Defaults in plain pixels: readable whatever text scale the app runs with.
TextStyle defaultTitleStyle()
{
    return TextStyle { {}, 700, 18, QColor(0x20, 0x20, 0x20), false };
}
TextStyle defaultMessageStyle()
{
    return TextStyle { {}, 400, 14, QColor(0x40, 0x40, 0x40), false };
}
TextStyle defaultButtonStyle()
{
    return TextStyle { {}, 500, 14, Qt::white, false };
}

// Word wrap makes the label's height depend on its width, which is why sizeHint() has to ask the
// layout for a height at the alert's width.
QLabel* makeLabel(const QString& text, const TextStyle& style, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}
}

AnimatedAlertDialog::AnimatedAlertDialog(AlertDialogOptions options, int width, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_width(width)
{
    // From here on only m_options may be read, as the parameter has been moved from.
    setObjectName(m_options.name);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* layout = new QVBoxLayout(this);
    // The header picture is twice headerSize() high: its upper half stands above the white card.
    const int top = headerSize() > 0 ? 2 * headerSize() + 8 : kPadding;
    // With a header the top margin is 2 * 36 + 8 = 80, which also clears the close mark (42 to
    // 74). Without one, the mark spans 6 to 38, so the margin grows from 16 to 40.
    layout->setContentsMargins(
        kPadding, m_options.showCloseIcon ? qMax(top, headerSize() + 40) : top, kPadding, kPadding);
    layout->setSpacing(10);
    if (m_options.kind != AlertKind::None && !m_options.headerPicture.isEmpty()) {
        // Picture and close mark stay outside the layout; resizeEvent() places them.
        m_header = new SvgPicture(m_options.headerPicture, this);
        m_header->setObjectName(QStringLiteral("alertDialogHeader"));
        m_header->setBoxSize(QSizeF(headerSize() * 2, headerSize() * 2));
    }
    if (m_options.showCloseIcon) {
        // In the white corner: a close mark that closes without any action.
        m_close = new QPushButton(QString(QChar(MaterialIcons::close)), this);
        m_close->setObjectName(QStringLiteral("alertDialogClose"));
        m_close->setFont(MaterialIcons::font(22));
        m_close->setFlat(true);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setFixedSize(32, 32);
        m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #606060; background: transparent; }"
                                              "QPushButton:hover { color: #202020; }"));
        // The empty action makes finish() close the alert and run nothing.
        connect(m_close, &QPushButton::clicked, this, [this] { finish(AlertResult::Dismissed, {}); });
    }

    if (m_options.body) {
        // The body function must return a widget, as it is reparented at once; title and message
        // are then ignored.
        QWidget* body = m_options.body();
        body->setParent(this);
        layout->addWidget(body);
    } else {
        if (!m_options.title.isEmpty())
            layout->addWidget(makeLabel(m_options.title, m_options.titleStyle.value_or(defaultTitleStyle()),
                QStringLiteral("alertDialogTitle"), this));
        if (!m_options.message.isEmpty())
            layout->addWidget(makeLabel(m_options.message, m_options.messageStyle.value_or(defaultMessageStyle()),
                QStringLiteral("alertDialogMessage"), this));
    }

    if (m_options.okAction || m_options.cancelAction) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->setContentsMargins(0, 6, 0, 0);
        if (m_options.cancelAction) {
            QPushButton* cancel
                = makeButton(m_options.cancelLabel, m_options.cancelColor, QStringLiteral("alertDialogCancel"));
            connect(
                cancel, &QPushButton::clicked, this, [this] { finish(AlertResult::Cancel, m_options.cancelAction); });
            buttons->addWidget(cancel);
        }
        if (m_options.okAction) {
            QPushButton* ok = makeButton(m_options.okLabel, m_options.okColor, QStringLiteral("alertDialogOk"));
            connect(ok, &QPushButton::clicked, this, [this] { finish(AlertResult::Ok, m_options.okAction); });
            // What the alert was opened for: Enter answers it.
            DialogOverlay::setDefaultControl(ok);
            buttons->addWidget(ok);
        }
        layout->addLayout(buttons);
    }
}

// Half the picture's height, or 0 without a picture: both a kind and a file are needed. It reads
// the options alone, so it already holds before m_header exists.
int AnimatedAlertDialog::headerSize() const
{
    return m_options.kind != AlertKind::None && !m_options.headerPicture.isEmpty() ? 36 : 0;
}

QPushButton* AnimatedAlertDialog::makeButton(const QString& label, const QColor& color, const QString& name)
{
    QPushButton* made = button(label, color, m_options.buttonsTextStyle.value_or(defaultButtonStyle()), this);
    made->setObjectName(name);
    return made;
}

QPushButton* AnimatedAlertDialog::button(
    const QString& label, const QColor& color, const TextStyle& style, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(style.font());
    // Grows with the font: a line height of 20 gives 36, while one of 17 would give 33 and is
    // raised to 34.
    button->setMinimumHeight(qMax(34, QFontMetrics(style.font()).height() + 16));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // HexArgb keeps a translucent colour's alpha, which the plain colour name would drop.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 4px 12px; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(color.name(QColor::HexArgb), style.color.name(QColor::HexArgb),
                color.darker(112).name(QColor::HexArgb), color.darker(150).name(QColor::HexArgb)));
    return button;
}

// Runs an action at most once: a second click while the overlay is closing finds it dismissed and
// returns. Outside an overlay the buttons do nothing. `action` may refer into m_options, so it is
// copied before the dismissal, which may end the dialog and its options.
void AnimatedAlertDialog::finish(AlertResult result, const std::function<void()>& action)
{
    DialogOverlay* overlay = DialogOverlay::of(this);
    if (!overlay || overlay->isDismissed())
        return;
    // Closed first, then the action: an action may open the next screen or dialog.
    const std::function<void()> run = action;
    overlay->dismiss(QVariant::fromValue(int(result)));
    if (run)
        run();
}

void AnimatedAlertDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The card starts headerSize() below the top; the band above stays transparent, so the
    // picture's upper half seems to stand out of the card.
    p.drawRoundedRect(QRectF(rect()).adjusted(0, headerSize(), 0, 0), kRadius, kRadius);
}

QSize AnimatedAlertDialog::sizeHint() const
{
    // The layout's height is taken at m_width, so wrapped text gets the lines it needs at that
    // width.
    return { m_width, hasHeightForWidth() ? heightForWidth(m_width) : QWidget::sizeHint().height() };
}

void AnimatedAlertDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centred on the card's top edge: 36 - 72 / 2 = 0, so the picture begins at the widget's top.
    if (m_header)
        m_header->move((width() - m_header->width()) / 2, headerSize() - m_header->height() / 2);
    if (m_close)
        m_close->move(width() - m_close->width() - 6, headerSize() + 6);
}

// The options are taken by value because the coroutine outlives the caller's expression; `context`
// is used only before the wait.
QCoro::Task<AlertResult> AnimatedAlertDialog::show(const QWidget* context, AlertDialogOptions options)
{
    Navigator* nav = dialogNavigatorFor(context);
    const int width = options.width.value_or(kDefaultWidth);
    DialogOptions route;
    route.barrierDismissible = options.dismissOnTouchOutside;
    route.transition = options.animation;
    route.transitionMs = options.animationMs;
    route.name = options.name;
    route.maxWidth = options.maxWidth;
    // Built outside the co_await: GCC 12 mishandles temporaries inside co_await expressions.
    std::function<QWidget*()> build = [options, width] { return new AnimatedAlertDialog(options, width); };
    QCoro::Task<QVariant> shown = showDialog(nav, std::move(build), route);
    const QVariant result = co_await std::move(shown);
    // A route that closes without a value, so not through finish(), counts as Dismissed.
    co_return result.isNull() ? AlertResult::Dismissed : AlertResult(result.toInt());
}

}
