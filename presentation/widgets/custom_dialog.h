#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "platform/widgets/animated_alert_dialog.h"

class QObject;
class QWidget;

// The shared modal dialogs. Each goes on the navigator nearest to `context`.
class CustomDialog {
public:
    CustomDialog() = delete;

    // A message of one kind (success, error, warning, information or none) with one "OK" button
    // that closes it and then runs `onOk`.
    static void show(const QWidget* context, const QString& message, platform::AlertKind kind,
        std::function<void()> onOk, const QString& title, bool dismissOnTouchOutside = false);
    // show() on the event loop's next turn, so that what the caller is in the middle of (a state
    // it sets, a notification it sends) settles before the dialog takes the screen. Nothing shows
    // once `owner` is gone; when `context` is gone by then, `onContextGone` runs instead.
    static void showNextTurn(const QObject* owner, QWidget* context, const QString& message, platform::AlertKind kind,
        std::function<void()> onOk, const QString& title, std::function<void()> onContextGone = {});
    // Asks "Logout"; its Ok logs out: the providers are reset, the stored login is cleared and the
    // login screen is left as the only route. The close mark, the barrier and Escape cancel.
    static void showLogoutDialog(const QWidget* context);
    // Asks "Exit App"; Ok ends the application, Cancel only closes.
    static void showLogoutExitApp(const QWidget* context);
    // "Unsaved Changes": true for Yes, false for Cancel, none when closed otherwise.
    static QCoro::Task<std::optional<bool>> showUnsavedChangesDialog(const QWidget* context);

    // The header picture of a kind (empty for none).
    static QString headerPicture(platform::AlertKind kind);
};
