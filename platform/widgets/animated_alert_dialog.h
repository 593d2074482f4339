#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "platform/ui/dialog_route.h"
#include "platform/ui/text_style.h"

class QPushButton;

namespace platform {

class SvgPicture;

// The kind of an alert; each kind but None shows a header picture above the title.
enum class AlertKind { None, Success, Error, Warning, Info };
// How an alert closed.
enum class AlertResult { Dismissed, Ok, Cancel };

struct AlertDialogOptions {
    AlertKind kind = AlertKind::None;
    QString headerPicture; // SVG file drawn for a kind other than None
    QString title;
    std::optional<TextStyle> titleStyle;
    QString message;
    std::optional<TextStyle> messageStyle;
    // A view shown instead of the title and the message.
    std::function<QWidget*()> body;
    // The OK button is shown only when an OK action is given; likewise Cancel.
    QString okLabel = QStringLiteral("Ok");
    QColor okColor = QColor(0x00, 0xCA, 0x71);
    std::function<void()> okAction;
    QString cancelLabel = QStringLiteral("Cancel");
    QColor cancelColor = QColor(0xD9, 0x3E, 0x47);
    std::function<void()> cancelAction;
    std::optional<TextStyle> buttonsTextStyle;
    std::optional<int> width; // logical pixels; none: the component's default
    int maxWidth = kReadableDialogWidth; // the dialog base's bound of the width
    bool showCloseIcon = false;
    bool dismissOnTouchOutside = true;
    DialogTransition animation = DialogTransition::Scale;
    int animationMs = 300;
    QString name = QStringLiteral("alertDialog");
};

// A modal alert that comes in animated over a dimmed barrier: header picture, title, message (or
// a body view), an optional close mark and OK / Cancel buttons. Pressing a button first closes the
// dialog, then runs its action.
class AnimatedAlertDialog final : public QWidget {
    Q_OBJECT
public:
    // Pushes the alert on the navigator nearest to `context` and ends when it has closed.
    static QCoro::Task<AlertResult> show(const QWidget* context, AlertDialogOptions options);

    AnimatedAlertDialog(AlertDialogOptions options, int width, QWidget* parent = nullptr);

    const AlertDialogOptions& options() const { return m_options; }
    // The width of an alert that is given none.
    static constexpr int kDefaultWidth = 400;
    // The width asked for: the overlay narrows it to the window's room and the readable cap.
    QSize sizeHint() const override;
    // A button of the alert's look, for a body view that has buttons of its own.
    static QPushButton* button(const QString& label, const QColor& color, const TextStyle& style, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void finish(AlertResult result, const std::function<void()>& action);
    QPushButton* makeButton(const QString& label, const QColor& color, const QString& name);
    int headerSize() const;

    AlertDialogOptions m_options;
    int m_width;
    SvgPicture* m_header = nullptr;
    QPushButton* m_close = nullptr;
};

}
