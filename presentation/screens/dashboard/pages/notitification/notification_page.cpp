/*
 * Builds the notification list page and keeps it in step with NotificationProvider. The
 * constructor lays out an app bar above a stack holding the scrolling card list and the empty
 * text, then subscribes to the provider. On a change, refresh() compares the provider's list with
 * the copy the page last showed, rebuilds the cards if they differ and picks the visible stack
 * page. A card press opens the detail dialog first and then, where needed, tells the provider to
 * mark the entry read; F5 reloads through the indicator.
 */
#include "presentation/screens/dashboard/pages/notitification/notification_page.h"

#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/notification_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/notitification/notification_card.h"
#include "presentation/screens/dashboard/pages/notitification/notification_detail_dialog.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

NotificationPage::NotificationPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<NotificationProvider>())
{
    setObjectName(u"notificationPage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(pal);

    auto* bar = new GlobalAppBar(u"Notifications"_s);
    auto* bodyArea = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(bodyArea);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(bodyArea);
    bodyLayout->addWidget(m_body);

    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(u"notificationList"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    scroll->setWidget(column);
    // Must come after setWidget(), which switches the widget's background filling on; otherwise
    // the column would cover the page's cream colour.
    column->setAutoFillBackground(false);
    m_list = scroll;
    m_body->addWidget(scroll);

    m_empty = new QLabel(noDataText, m_body);
    m_empty->setObjectName(u"noNotificationsLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 12); });
    m_body->addWidget(m_empty);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(bodyArea, 1);

    m_indicator = new platform::RefreshIndicator(bodyArea, [this] { return m_provider.refreshNotifications(); });
    m_indicator->setColor(AppColors::primaryColor);
    m_indicator->setDisplacement(16);
    auto* f5 = new QShortcut(QKeySequence::Refresh, this);
    // The page's while it is the route on top: a page pushed over it hides it, and its keys with it.
    f5->setContext(Qt::WindowShortcut);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(f5, &QShortcut::activated, this, [this] { refreshNotifications(); });

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &NotificationPage::refresh);
    // The signal reports only later changes, so what the provider already holds is shown by hand.
    // The list, its column and the empty label must exist by now.
    refresh();
}

QWidget* NotificationPage::shownBody() const
{
    return m_body->currentWidget();
}

QCoro::Task<> NotificationPage::refreshNotifications()
{
    co_await m_indicator->refresh();
}

void NotificationPage::refresh()
{
    const QList<Notifications>& notifications = m_provider.notifications();
    // A change that leaves the list equal keeps the cards as they are. On a first call with no
    // notifications both lists are empty, so nothing is built and only the empty text is chosen
    // below.
    if (notifications != m_shown) {
        m_shown = notifications;
        for (NotificationCard* card : std::as_const(m_cards)) {
            // Deletion waits for the event loop, so a card whose click is still being handled
            // stays valid during a rebuild; hiding it takes it out of sight and out of the layout
            // meanwhile.
            card->hide();
            card->deleteLater();
        }
        m_cards.clear();
        QWidget* column = m_column->parentWidget();
        for (const Notifications& notification : notifications) {
            auto* card = new NotificationCard(notification, column);
            connect(card, &QAbstractButton::clicked, this, [this, card] { openNotification(card->notification()); });
            // The stretch stays last and pushes the cards to the top. With only the stretch,
            // count() is 1 and the first card goes in at 0; the second goes in at 1, so the
            // provider's order is kept.
            m_column->insertWidget(m_column->count() - 1, card);
            m_cards << card;
        }
    }
    m_body->setCurrentWidget(notifications.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
}

void NotificationPage::openNotification(const Notifications& notification)
{
    NotificationDetailDialog::show(this, notification);
    // Unread and with the backend's identifier: marked read while the dialog is up (signed out,
    // the login page comes up over it). Without an identifier there is nothing to name.
    const QString autoId = notification.autoId().value_or(QString());
    // A notification without a read flag counts as unread, and a missing identifier is treated
    // like an empty one.
    if (!notification.isRead().value_or(false) && !autoId.isEmpty())
        m_provider.sendNotificationData(this, autoId);
}
