#include "presentation/screens/dashboard/pages/vle/webview_classes/empty_tab.h"

#include <QLoggingCategory>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "core/data/session_guard.h"
#include "platform/time/clock.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcEmptyTab, "velmora.browser")

namespace {

constexpr auto kFirstTabDelay = 2s;

// The first tab's call while it waits, kept on the browser's screen: it goes with the screen, and a
// program that ends before the call falls due leaves no coroutine waiting for it.
class PendingFirstTab final : public QObject {
public:
    using QObject::QObject;
    std::unique_ptr<platform::ScheduledCall> call;
};

}

EmptyTab::EmptyTab(BrowserModel& browserModel, platform::Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_browserModel(browserModel)
    , m_clock(clock)
{
    setObjectName(u"emptyTab"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void EmptyTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame, on the screen around this page: the tab comes even if this page is
    // gone by then, but not once the screen is.
    BrowserModel* browserModel = &m_browserModel;
    platform::Clock* clock = &m_clock;
    QObject* screen = parent() ? parent() : this;
    QTimer::singleShot(0, screen, [browserModel, clock, screen] {
        browserModel->currentWebViewModel().getUrl();
        openNewTab(*browserModel, *clock, screen);
    });
}

QCoro::Task<> EmptyTab::openNewTab(BrowserModel& browserModel, platform::Clock& clock, QObject* screen)
{
    const SessionGuard session;
    // Checked after each wait: a registry built anew takes its models with it.
    QPointer<BrowserModel> model(&browserModel);
    QPointer<QObject> shown(screen);
    QCoro::Task<> fetched = browserModel.currentWebViewModel().getUrl();
    co_await std::move(fetched);
    if (!model || !shown) {
        qCDebug(lcEmptyTab) << "[EmptyTab] the browser went while the start address came: no tab opened";
        co_return;
    }
    const std::optional<QUrl>& url = model->currentWebViewModel().url();
    const QString address = url ? url->toString() : u"null"_s;
    auto* pending = new PendingFirstTab(shown.data());
    pending->call = clock.callAfter(kFirstTabDelay, [pending, owner = model, session, address] {
        delete pending; // the call is running: its handle may go
        if (!owner)
            return;
        if (session.expired()) {
            qCDebug(lcEmptyTab) << "[EmptyTab] signed out while the first tab waited: not opened";
            return;
        }
        WebViewModelValues values;
        values.url = QUrl(address);
        owner->addTab(std::make_unique<WebViewModel>(std::move(values)));
    });
}
