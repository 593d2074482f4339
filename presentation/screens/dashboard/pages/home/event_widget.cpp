/*
 * Switches between three stacked pages: placeholders while the dashboard record loads, a text when
 * there are no events, and a scrolling strip of event cards. The choice is made in refresh, which
 * runs once at construction and again at each change the dashboard provider announces. Cards are
 * rebuilt only when the list differs from the one last shown, and each opens the details page with
 * its own copy of the event's details.
 */
#include "presentation/screens/dashboard/pages/home/event_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/dashboard/pages/events/event_details_page.h"
#include "presentation/screens/dashboard/pages/home/widgets/event_widget_shimmer_placeholder.h"
#include "presentation/screens/dashboard/pages/home/widgets/image_card.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kGap = 8;

QScrollArea* horizontalStrip(QWidget* parent)
{
    auto* strip = new QScrollArea(parent);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->viewport()->setAutoFillBackground(false);
    return strip;
}

}

EventWidget::EventWidget(QWidget* parent)
    : QWidget(parent)
    , m_dashboard(AppProvider::registry().of<DashboardProvider>())
{
    setObjectName(u"eventWidget"_s);
    m_pages = new QStackedLayout(this);

    QScrollArea* shimmerStrip = horizontalStrip(this);
    shimmerStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_shimmer = new QWidget;
    m_shimmer->setObjectName(u"eventShimmerRow"_s);
    auto* shimmerRow = new QHBoxLayout(m_shimmer);
    shimmerRow->setContentsMargins(0, 0, 0, 0);
    shimmerRow->setSpacing(kGap);
    for (int i = 0; i < kShimmerCount; ++i)
        shimmerRow->addWidget(new EventWidgetShimmerPlaceholder(m_shimmer));
    shimmerRow->addStretch(1);
    shimmerStrip->setWidget(m_shimmer);
    // setWidget turns the widget's background fill on, so it has to be turned off afterwards, not
    // before.
    m_shimmer->setAutoFillBackground(false);
    // Must be the first page added: refresh selects it by index 0.
    m_pages->addWidget(shimmerStrip);

    m_empty = new QLabel(noEventText, this);
    m_empty->setObjectName(u"noEventLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextBold(AppColors::blackPearl, 11); });
    m_pages->addWidget(m_empty);

    m_strip = horizontalStrip(this);
    m_strip->setObjectName(u"eventStrip"_s);
    auto* cards = new QWidget;
    m_cardsLayout = new QHBoxLayout(cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(kGap);
    // This stretch stays the last item, which keeps a few cards together at the left.
    m_cardsLayout->addStretch(1);
    m_strip->setWidget(cards);
    cards->setAutoFillBackground(false); // the card's white shows through
    m_pages->addWidget(m_strip);

    connect(&m_dashboard, &platform::ChangeNotifier::changed, this, &EventWidget::refresh);
    refresh();
}

QWidget* EventWidget::shownBody() const
{
    QWidget* shown = m_pages->currentWidget();
    // The stack holds the scroll area, not the row: the row's parent is the viewport and the
    // viewport's parent is that scroll area.
    return shown == m_shimmer->parentWidget()->parentWidget() ? m_shimmer : shown;
}

void EventWidget::refresh()
{
    if (m_dashboard.isLoading()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    const std::optional<DashboardModel>& record = m_dashboard.dashboardModel();
    const std::optional<QList<NoticesEvents>> events = record ? record->event() : std::nullopt;
    // A missing record, a missing list and an empty list all show the text. The cards and m_shown
    // are left alone, so the same list coming back needs no rebuild.
    if (!events || events->isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    if (events != m_shown) {
        m_shown = events;
        for (ImageCard* card : std::as_const(m_cards)) {
            // Hidden at once so that the old card takes no room beside the new ones; the deletion
            // waits for the event loop, in case the card is still handling an event.
            card->hide();
            card->deleteLater();
        }
        m_cards.clear();
        for (const NoticesEvents& event : *events) {
            auto* card = new ImageCard(
                event.imageUrl().value_or(QString()), event.title().value_or(QString()), m_strip->widget());
            // Captured by value, because `event` refers into a list that is gone by the time of a
            // click.
            const EventDetails details = EventDetails::of(event);
            connect(card, &QAbstractButton::clicked, this, [this, details] { EventDetailsPage::open(this, details); });
            // Inserts before the stretch: with two cards there are three items, and the new card
            // goes to position 2.
            m_cardsLayout->insertWidget(m_cardsLayout->count() - 1, card, 0, Qt::AlignTop);
            m_cards << card;
        }
    }
    m_pages->setCurrentWidget(m_strip);
}
