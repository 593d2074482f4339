#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include "platform/ui/dialog_route.h"
#include "platform/ui/text_style.h"

namespace platform {

// One text button of a plain alert: it closes the alert with `result`.
struct AlertAction {
    QString label;
    TextStyle style;
    QVariant result;
    QString name; // object name of the button
    // The button's background under the pointer and with the focus; its text colour while disabled
    // (the label's own colour when not set).
    QColor hoverTint = QColor(0, 0, 0, 20);
    QColor focusTint = QColor(0, 0, 0, 20);
    QColor disabledColor = QColor();
    // False when the pressed button's owner closes the alert itself (after work of its own), through
    // DialogOverlay::dismiss.
    bool closes = true;
    // The button that has the focus when the alert comes in; with none marked, the first one (in
    // the program's questions the one that keeps things as they are: "Cancel", "No").
    bool isDefault = false;
};

struct AlertContent {
    QString title;
    TextStyle titleStyle;
    QString content;
    TextStyle contentStyle;
    QList<AlertAction> actions; // shown left to right at the dialog's right edge
    QColor background = Qt::white; // of the card
    // The card takes its widest width whatever its text needs.
    bool widest = false;
};

// The plain alert dialog: a card (white unless asked otherwise) with a title, a text and a row of text buttons.
class AlertDialog final : public QWidget {
    Q_OBJECT
public:
    explicit AlertDialog(const AlertContent& content, QWidget* parent = nullptr);

    // Shows the alert over the navigator nearest to `context`; ends with the pressed button's
    // result, or null when it was closed otherwise.
    static QCoro::Task<QVariant> show(const QWidget* context, AlertContent content, DialogOptions options = {});

    QSize sizeHint() const override;

Q_SIGNALS:
    // A button was pressed; emitted before the alert closes, or instead of it for an action that
    // does not close.
    void triggered(const QVariant& result);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    bool m_widest = false;
};

}
