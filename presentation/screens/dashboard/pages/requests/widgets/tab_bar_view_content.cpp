/*
 * Shows the submitted requests under a fixed header, switching a stack between loading bars, an
 * empty text and the list. The provider holds the state: its change signal leads to refresh, which
 * reads it, fills the model and picks the page. The first show and the refresh indicator both ask
 * the provider to fetch, and neither touches the rows itself.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/tab_bar_view_content.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/form_requests/view_request_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/submitted_requests_model.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

TabBarViewContent::TabBarViewContent(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<ViewRequestProvider>())
{
    setObjectName(u"requestsTable"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_stack = new QStackedWidget;
    m_shimmer = buildShimmer();
    m_stack->addWidget(m_shimmer);

    m_empty = new QLabel(emptyText);
    m_empty->setObjectName(u"noRequestsText"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextMedium(QColor(0x42, 0x42, 0x42), 11); });
    m_stack->addWidget(m_empty);

    m_list = new QListView;
    m_list->setObjectName(u"requestsList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    // The view measures one row and uses that size for all, which holds only while the delegate
    // gives every row the same size.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(u"QListView { background: transparent; outline: none; }"_s);
    // The list owns its model and its delegate, so they go when it does.
    m_model = new SubmittedRequestsModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FeesCard(m_list));
    // Enter on a row opens its details, as the row's "View" does.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            FeesCard::showDetailsPopup(this, m_model->request(index.row()));
    });
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);

    m_refresh = new platform::RefreshIndicator(this, [this] { return reload(); });
    m_refresh->setColor(AppColors::primaryColor);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &TabBarViewContent::refresh);
    // The signal tells of later changes only, while the provider may already hold requests. All
    // three pages and the model must exist by now, as refresh uses them.
    refresh();
}

QWidget* TabBarViewContent::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(u"requestsHeader"_s);
    header->setAttribute(Qt::WA_StyledBackground);
    // Each label draws a line on its left to part the columns. The first has none, because the
    // header's own border is already there.
    header->setStyleSheet(u"#requestsHeader { background: white; border: 1px solid %1; }"
                          " QLabel { border-left: 1px solid %1; }"
                          " QLabel#headerType { border-left: none; }"_s.arg(FeesCard::borderColor.name()));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QStringList titles { u"Type"_s, u"Date"_s, u"Status"_s, u"View"_s };
    for (const QString& title : titles) {
        auto* label = new QLabel(title);
        // Gives names such as "headerType", which the style sheet above selects; changing that
        // title would bring the extra line back.
        label->setObjectName(u"header"_s + title);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(FeesCard::kRowHeight - 6);
        platform::applyScaledStyle(
            label, [] { return CustomTextWidget::headingTextBold(AppColors::primaryColor, 10); });
        row->addWidget(label, 1);
    }
    return header;
}

QWidget* TabBarViewContent::buildShimmer()
{
    auto* bars = new QWidget;
    bars->setObjectName(u"requestsShimmer"_s);
    auto* column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    for (int i = 0; i < kShimmerBars; ++i)
        column->addWidget(new ShimmerPlaceholder(std::nullopt, 30, 8));
    // Keeps the bars together at the top instead of spread over the whole height.
    column->addStretch(1);
    return bars;
}

bool TabBarViewContent::showsShimmer() const
{
    return m_stack->currentWidget() == m_shimmer;
}

bool TabBarViewContent::showsEmptyText() const
{
    return m_stack->currentWidget() == m_empty;
}

void TabBarViewContent::refresh()
{
    // Checked first, so an empty list during loading shows the bars and not the empty text. The
    // model keeps its rows meanwhile.
    if (m_provider.isLoading()) {
        m_stack->setCurrentWidget(m_shimmer);
        return;
    }
    // The chosen form's requests; a form without any says so instead of showing every request.
    const QList<SubmittedShowData>& rows = m_provider.filteredRequests();
    if (rows.isEmpty()) {
        // Drops the previous form's rows, so that none stay in the hidden list.
        m_model->setRequests({});
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    // Must come before the current row is chosen: the reset clears the old one, and index(0, 0) is
    // valid only once there is a row. Each refresh with rows therefore starts again at the first.
    m_model->setRequests(rows);
    m_stack->setCurrentWidget(m_list);
    // The rows take the keys as soon as they show (the page asked for it while they were still
    // loading): Up and Down move between them, Enter opens the current one.
    if (!m_list->currentIndex().isValid())
        m_list->setCurrentIndex(m_model->index(0, 0));
    const QWidget* focus = window()->focusWidget();
    // Takes the focus only when nothing in the window has it, or when the list or a widget around
    // it does. A field elsewhere keeps the keys while rows arrive.
    if (!focus || focus == m_list || focus->isAncestorOf(m_list))
        m_list->setFocus(Qt::OtherFocusReason);
}

void TabBarViewContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show fetches; coming back to the tab keeps the rows it had.
    if (m_started)
        return;
    m_started = true;
    // Waits for the event loop, so the fetch and any change it signals do not run inside the show
    // event. With this widget as context, the call is dropped if the widget is deleted first.
    QTimer::singleShot(0, this, [this] { m_provider.getViewData(); });
}

// Hands on the provider's own task, so whoever awaits it waits for the fetch itself.
QCoro::Task<> TabBarViewContent::reload()
{
    return m_provider.getViewData();
}
