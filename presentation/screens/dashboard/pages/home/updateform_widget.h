#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include "platform/modules/web_view.h"

namespace platform {
class WebViewFrame;
}

// The student-details update form in a web view. Once the form's page says the request was made, it
// reports completed() (once); every load of a page starts a check of its text that repeats each
// second for as long as the form is there.
class UpdateformWidget final : public QWidget {
    Q_OBJECT
public:
    static inline const QString completionText = QStringLiteral("It appears that either you have already requested");
    static inline const QString pageTextScript = QStringLiteral("document.body.innerText || document.body.textContent");
    static constexpr int kCheckIntervalMs = 1000;

    explicit UpdateformWidget(const QUrl& address, QWidget* parent = nullptr);

    QUrl address() const { return m_address; }
    // The view's controller once the view exists; nullptr without the web engine.
    platform::WebView* webViewController() const { return m_webViewController; }
    bool isCompleted() const { return m_completed; }
    // Checks of the page's text running now.
    int runningChecks() const { return m_runningChecks; }

    // Loads the form's page again.
    void refreshWebView();

Q_SIGNALS:
    void completed();

private:
    QCoro::Task<> startPageContentCheck();

    QUrl m_address;
    platform::WebViewFrame* m_frame = nullptr;
    QPointer<platform::WebView> m_webViewController;
    bool m_completed = false;
    int m_runningChecks = 0;
};
