/*
 * Shows the form's page in a session web view and watches it for the completion text. Each
 * finished load starts a coroutine that runs a script for the page's text, then sleeps and tries
 * again. Reloading adds a further check beside those still running, and they share m_completed,
 * which ends them all.
 */
#include "presentation/screens/dashboard/pages/home/updateform_widget.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

#include <QCoroTimer>

#include <chrono>

#include "platform/modules/web_view.h"
#include "platform/widgets/web_view_frame.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUpdateForm, "velmora.home.updateform")

UpdateformWidget::UpdateformWidget(const QUrl& address, QWidget* parent)
    : QWidget(parent)
    , m_address(address)
    , m_frame(new platform::WebViewFrame(platform::WebEnvironment::Session, this))
{
    setObjectName(u"updateformWidget"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_webViewController = m_frame->view();
    // Without a view there is nothing to load or check, so completed() is not emitted.
    if (!m_webViewController)
        return;
    platform::WebViewSettings settings;
    settings.autoplayWithoutGesture = true;
    m_webViewController->setSettings(settings);
    connect(m_webViewController, &platform::WebView::loadFinished, this, [this] { startPageContentCheck(); });
    m_webViewController->load(address);
}

void UpdateformWidget::refreshWebView()
{
    if (m_webViewController)
        m_webViewController->reload();
}

QCoro::Task<> UpdateformWidget::startPageContentCheck()
{
    // The widget can be destroyed while the coroutine waits, so its members are reached through
    // this guard after each co_await.
    QPointer<UpdateformWidget> self(this);
    const auto interval = std::chrono::milliseconds(kCheckIntervalMs);
    ++m_runningChecks;
    while (self && !self->m_completed) {
        QPointer<platform::WebView> view = self->m_webViewController;
        if (view) {
            const std::optional<QVariant> text = co_await view->runScript(pageTextScript);
            if (!self)
                co_return;
            // Another check may have found the text while this one waited for its script; stopping
            // here keeps completed() to one emission.
            if (self->m_completed)
                break;
            if (text && text->toString().contains(completionText)) {
                qCDebug(lcUpdateForm) << "the form's page says the request was made";
                // Set before the signal, so that slots and other checks already see the form as
                // completed. A slot may also delete the form, hence the test of self after the
                // loop.
                self->m_completed = true;
                Q_EMIT self->completed();
                break;
            }
        }
        co_await QCoro::sleepFor(interval);
    }
    if (self)
        --self->m_runningChecks;
}
