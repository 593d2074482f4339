/*
 * Words the questions a tab asks and shows them as a Yes/No dialog. A caller puts the result of
 * permissionText or addressInQuestion into its text and awaits askYesNo for the answer.
 * questionStyle ties the two steps together: the address is measured in the same font the dialog
 * draws it in.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_questions.h"

#include <QFontMetrics>

#include "platform/ui/alert_dialog.h"
#include "platform/ui/dialog_route.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

// The widest line of a question's text: the dialog's own width less its margins, with room to spare.
constexpr int kQuestionTextWidth = 480;

platform::TextStyle questionStyle()
{
    return CustomTextWidget::bodyTextNormal(Qt::black, 11);
}

}

namespace WebViewQuestions {

// Each phrase completes "... wants to %2. Allow it?", so it starts with a lower-case verb and has
// no full stop.
QString permissionText(platform::WebPermission permission)
{
    switch (permission) {
    case platform::WebPermission::Notifications:
        return u"show notifications"_s;
    case platform::WebPermission::Geolocation:
        return u"know your location"_s;
    case platform::WebPermission::Microphone:
        return u"use your microphone"_s;
    case platform::WebPermission::Camera:
        return u"use your camera"_s;
    case platform::WebPermission::MicrophoneAndCamera:
        return u"use your camera and microphone"_s;
    case platform::WebPermission::MouseLock:
        return u"hide and lock your mouse pointer"_s;
    case platform::WebPermission::ScreenCapture:
        return u"share your screen"_s;
    case platform::WebPermission::ScreenCaptureWithAudio:
        return u"share your screen and its sound"_s;
    }
    // Reached only for a value outside the cases above; with no default label, a compiler can warn
    // about an enumerator left out.
    return u"use a device"_s;
}

QString addressInQuestion(const QUrl& url)
{
    const QFontMetrics metrics(questionStyle().font());
    // toEncoded yields plain ASCII, so fromUtf8 loses nothing. The limit is a width in pixels, not
    // a number of characters.
    return metrics.elidedText(QString::fromUtf8(url.toEncoded()), Qt::ElideMiddle, kQuestionTextWidth);
}

// The strings are taken by value so that they live in the coroutine while the dialog is open;
// context is used only before the wait.
QCoro::Task<bool> askYesNo(const QWidget* context, QString title, QString text, QString name)
{
    platform::AlertContent content;
    content.title = std::move(title);
    content.titleStyle = CustomTextWidget::headingTextMedium(Qt::black, 12);
    content.content = std::move(text);
    content.contentStyle = questionStyle();
    const platform::TextStyle label = CustomTextWidget::bodyTextNormal(Qt::black, 11);
    content.actions = {
        { u"No"_s, label, false, name + u"No"_s },
        { u"Yes"_s, label, true, name + u"Yes"_s },
    };
    platform::DialogOptions options;
    // The buttons' names extend this one: "permissionDialog" gives "permissionDialogNo" and
    // "permissionDialogYes".
    options.name = name;
    QCoro::Task<QVariant> shown = platform::AlertDialog::show(context, std::move(content), options);
    const QVariant answer = co_await std::move(shown);
    // An invalid QVariant converts to false, so a missing answer counts as No.
    co_return answer.toBool();
}

}
