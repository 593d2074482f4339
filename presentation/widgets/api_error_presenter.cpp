#include "presentation/widgets/api_error_presenter.h"

#include <QLoggingCategory>
#include <QPushButton>

#include <exception>
#include <memory>

#include "app/providers/app_provider.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "presentation/widgets/api_error_popup.h"

Q_LOGGING_CATEGORY(lcApiErrors, "velmora.api.errors")

namespace {

QCoro::Task<> onPopupOk(QPointer<platform::DialogOverlay> popup, ApiReport::Kind kind)
{
    // While the "OK" is being handled, a second press does nothing.
    if (auto* ok = popup->findChild<QPushButton*>(QStringLiteral("apiErrorPopupOk")))
        ok->setEnabled(false);
    if (kind == ApiReport::Kind::SessionExpired) {
        // An expired session signs out fully: every provider reset, the stored login cleared and
        // the login screen the only route, so that the back key cannot return to the old screens.
        co_await AppProvider::logout();
    }
    if (popup)
        popup->dismiss();
}

}

ApiErrorPresenter::ApiErrorPresenter(QObject* parent)
    : QObject(parent)
{
    connect(&ApiEvents::instance(), &ApiEvents::reported, this, &ApiErrorPresenter::present);
}

ApiErrorPresenter::~ApiErrorPresenter()
{
    // The popups go with the frame: their clients may report again.
    for (ApiReport::Kind kind : { ApiReport::Kind::SessionExpired, ApiReport::Kind::ConnectionLost })
        closed(kind, shown(kind).popup);
}

void ApiErrorPresenter::present(ApiReport* report)
{
    // Nothing is shown before the first frame; the caller still gets the text.
    platform::Navigator* nav = platform::Navigator::root();
    if (!nav || !nav->window()->isVisible())
        return;
    Shown& entry = shown(report->kind());
    report->accept();
    entry.reports << report;
    if (entry.popup != 0)
        return;
    entry.popup = ++m_lastPopup;
    showPopup(report->kind(), entry.popup, report->title(), report->message());
}

QCoro::Task<> ApiErrorPresenter::showPopup(ApiReport::Kind kind, quint64 popup, QString title, QString message)
{
    QPointer<ApiErrorPresenter> self(this);
    auto route = std::make_unique<platform::Route>(
        [this, kind, popup, title, message]() -> QWidget* {
            platform::DialogOverlay* widget = createApiErrorPopup(title, message);
            QObject::connect(apiErrorPopupCard(widget), &platform::AlertDialog::triggered, widget,
                [widget, kind] { onPopupOk(QPointer<platform::DialogOverlay>(widget), kind); });
            // Whichever comes first, the route's end or the widget's deletion, ends the popup.
            QObject::connect(widget, &QObject::destroyed, this, [this, kind, popup] { closed(kind, popup); });
            return widget;
        },
        platform::Route::Kind::Overlay);
    route->setBarrierDismissible(false);
    co_await platform::Navigator::root()->push(std::move(route));
    if (self)
        closed(kind, popup);
}

void ApiErrorPresenter::closed(ApiReport::Kind kind, quint64 popup)
{
    Shown& entry = shown(kind);
    if (popup == 0 || entry.popup != popup)
        return;
    entry.popup = 0;
    // Closed by whatever means: the clients it spoke for may report again.
    const QList<QPointer<ApiReport>> reports = std::exchange(entry.reports, {});
    for (const QPointer<ApiReport>& report : reports)
        if (report)
            report->close();
}
