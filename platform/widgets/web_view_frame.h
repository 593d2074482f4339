#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/modules/web_view.h"

class QLabel;

namespace platform {

// The place of a web view in a screen: makes the view from the web-view module (loading the module
// the first time), or, when the module is missing or broken, shows a short text in its stead so the
// rest of the screen still works.
class WebViewFrame final : public QWidget {
    Q_OBJECT
public:
    static inline const QString missingEngineText = QStringLiteral("Web pages cannot be shown here.");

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
