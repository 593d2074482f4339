/*
 * Fills in options for the app's shared dialogs and hands them to the platform's dialog classes.
 * Message, logout and exit dialogs start from baseOptions(), add their own look and actions, and
 * go through start(), which does not wait: their outcome arrives only through the action
 * callbacks. showNextTurn() is a delayed way into show(). The unsaved-changes question differs, as
 * it uses AlertDialog and is awaited for its answer.
 */
#include "presentation/widgets/custom_dialog.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>

#include "app/constants/app_assets.h"
#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using platform::AlertDialogOptions;
using platform::AlertKind;

Q_LOGGING_CATEGORY(lcDialogs, "velmora.dialogs")

namespace {
// The dialogs are shown without waiting; a dropped task runs to its end.
void start(const QWidget* context, AlertDialogOptions options)
{
    platform::AnimatedAlertDialog::show(context, std::move(options));
}

// What the three animated dialogs share: the header picture of their kind, the texts, and a slide
// from the right lasting 300 ms. The callers set name, buttons and dismissal themselves.
AlertDialogOptions baseOptions(AlertKind kind, const QString& title, const QString& message)
{
    AlertDialogOptions o;
    o.kind = kind;
    o.headerPicture = CustomDialog::headerPicture(kind);
    o.title = title;
    o.message = message;
    o.animation = platform::DialogTransition::SlideFromRight;
    o.animationMs = 300;
    return o;
}

// The look of show() and of the logout question.
void styleAsMessage(AlertDialogOptions& o)
{
    o.titleStyle = CustomTextWidget::headingTextNormal(AppColors::primaryColor, 12);
    o.messageStyle = CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 10);
    o.buttonsTextStyle = CustomTextWidget::bodyTextNormal(AppColors::white, 10);
    o.okColor = AppColors::primaryColor;
}
}

QString CustomDialog::headerPicture(AlertKind kind)
{
    switch (kind) {
    case AlertKind::Success:
        return AppAssets::path(u"assets/svgs/dialog_success.svg"_s);
    case AlertKind::Error:
        return AppAssets::path(u"assets/svgs/dialog_error.svg"_s);
    case AlertKind::Warning:
        return AppAssets::path(u"assets/svgs/dialog_warning.svg"_s);
    case AlertKind::Info:
        return AppAssets::path(u"assets/svgs/dialog_info.svg"_s);
    // None leaves the switch for the empty path below. With no default label, compilers can warn
    // when a new kind is not handled here.
    case AlertKind::None:
        break;
    }
    return {};
}

void CustomDialog::show(const QWidget* context, const QString& message, AlertKind kind, std::function<void()> onOk,
    const QString& title, bool dismissOnTouchOutside)
{
    AlertDialogOptions o = baseOptions(kind, title, message);
    styleAsMessage(o);
    o.name = u"customDialog"_s;
    o.okLabel = u"OK"_s;
    // The OK button is always there; it closes the dialog even without an action.
    o.okAction = onOk ? std::move(onOk) : [] {};
    o.dismissOnTouchOutside = dismissOnTouchOutside;
    // Scaled to the window when the dialog is opened, as are the 150 units of the logout dialog.
    o.width = int(platform::ScreenUtil::w(200));
    start(context, std::move(o));
}

// Both objects may vanish before the turn comes, with different results. With `owner` gone the
// timer never fires, so not even `onContextGone` runs; with only `context` gone, `onContextGone`
// runs if one was given.
void CustomDialog::showNextTurn(const QObject* owner, QWidget* context, const QString& message, AlertKind kind,
    std::function<void()> onOk, const QString& title, std::function<void()> onContextGone)
{
    // The timer goes with `owner`: an owner gone before the turn shows nothing.
    QTimer::singleShot(0, owner,
        [context = QPointer<QWidget>(context), message, kind, onOk = std::move(onOk), title,
            onContextGone = std::move(onContextGone)]() mutable {
            // The QPointer turns null when the widget is deleted, where a plain pointer would
            // dangle. The lambda is mutable so that the captured `onOk` can be moved on to show().
            if (!context) {
                if (onContextGone)
                    onContextGone();
                return;
            }
            // No dismissal flag is passed, so the default false applies: a touch outside does not
            // close a delayed message.
            show(context, message, kind, std::move(onOk), title);
        });
}

void CustomDialog::showLogoutDialog(const QWidget* context)
{
    AlertDialogOptions o = baseOptions(AlertKind::Warning, u"Logout"_s, u"Are you sure, you want to logout?"_s);
    styleAsMessage(o);
    o.name = u"logoutDialog"_s;
    o.okLabel = u"Ok"_s;
    o.okAction = [] { AppProvider::logout(); };
    o.showCloseIcon = true;
    o.dismissOnTouchOutside = true;
    o.width = int(platform::ScreenUtil::w(150));
    start(context, std::move(o));
}

void CustomDialog::showLogoutExitApp(const QWidget* context)
{
    // styleAsMessage() is not applied here: apart from the OK colour, text styles and width stay
    // at the defaults of AlertDialogOptions.
    AlertDialogOptions o = baseOptions(AlertKind::Warning, u"Exit App"_s, u"Are you sure, you want to exit app"_s);
    o.name = u"exitAppDialog"_s;
    o.okLabel = u"Ok"_s;
    o.okColor = AppColors::primaryColor;
    o.okAction = [] { QCoreApplication::quit(); };
    // Cancel has nothing to do beyond closing, hence the empty action.
    o.cancelAction = [] {};
    o.dismissOnTouchOutside = true;
    start(context, std::move(o));
}

// `context` is used only to open the dialog, not after the wait, so this coroutine does not need
// it to live until the answer.
QCoro::Task<std::optional<bool>> CustomDialog::showUnsavedChangesDialog(const QWidget* context)
{
    platform::AlertContent content;
    content.title = u"Unsaved Changes"_s;
    content.titleStyle = CustomTextWidget::headingTextMedium(AppColors::blackPearl, 12);
    content.content = u"You have unsaved changes. Are you sure you want to go back?"_s;
    content.contentStyle = CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 12);
    const platform::TextStyle label = CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 12);
    // Cancel, the first, has the focus when it comes: Yes loses what was typed.
    content.actions = {
        { u"Cancel"_s, label, false, u"unsavedCancel"_s },
        { u"Yes"_s, label, true, u"unsavedYes"_s },
    };
    platform::DialogOptions options;
    options.name = u"unsavedChangesDialog"_s;
    QCoro::Task<QVariant> shown = platform::AlertDialog::show(context, std::move(content), options);
    const QVariant result = co_await std::move(shown);
    // Each button carries its answer: Cancel gives false, Yes gives true. Closing in another way
    // leaves a null result, which toBool() would also turn into false; the check keeps it apart
    // from Cancel.
    if (result.isNull())
        co_return std::nullopt;
    co_return result.toBool();
}
