#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/modules/deferred_web_view.h"

class QLabel;

namespace platform {

// The place of a web view in a screen: makes the view (makeWebView: while the web-view module has
// not loaded, one that loads it off the window's thread and shows its page once it has), or, when
// the module is missing, shows a short text in its stead so the rest of the screen still works (a
// module that is there but broken says so inside the view).
class WebViewFrame final : public QWidget {
    Q_OBJECT
public:
    static inline const QString missingEngineText = platform::missingEngineText;

    explicit WebViewFrame(WebEnvironment environment = WebEnvironment::Session, QWidget* parent = nullptr);

    // The view; nullptr when the module could not be loaded.
    WebView* view() const { return m_view; }
    // The text shown in the view's place; nullptr while there is a view.
    QLabel* missingLabel() const { return m_missing; }

private:
    QPointer<WebView> m_view;
    QLabel* m_missing = nullptr;
};

}
