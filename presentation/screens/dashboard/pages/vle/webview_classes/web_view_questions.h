#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include "platform/modules/web_view.h"

class QWidget;

// The questions a browser tab puts to the student before a page may go further.
namespace WebViewQuestions {

// What a page asks to do, as the permission question words it.
QString permissionText(platform::WebPermission permission);
// The address as a question names it: exactly what would be handed on (percent-encoded, so that no
// look-alike letter passes for another and nothing in it is taken for markup), shortened in the
// middle to one line of the dialog.
QString addressInQuestion(const QUrl& url);
// A Yes/No question over the navigator nearest to `context`; true only for Yes.
QCoro::Task<bool> askYesNo(const QWidget* context, QString title, QString text, QString name);

}
