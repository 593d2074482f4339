/*
 * Shows the submitted reviews and follows a provider taken from the registry. A fetch is queued by
 * loadData(), begun by startFetch(), and comes back as change notifications to refresh(), which
 * picks the spinner, the message or the cards as the visible page of a stack. m_listShown links
 * the two ends: it decides whether a fetch starts under the refresh indicator and, together with a
 * non-empty list, whether the cards stay up while loading or after an error. The widgets have to
 * exist before the first refresh(), because that call already switches pages.
 */
#include "presentation/screens/dashboard/pages/answer_review/answer_review_list_page.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "app/constants/app_colors.h"
#include "app/providers/answer_review_list_provider.h"
#include "app/providers/app_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/floating_action_button.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/answer_review/answer_review_page.h"
#include "presentation/screens/dashboard/pages/answer_review/review_detail_page.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_card.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

// In a wider window the column stops at this width and is centred: a list area of 1400 has 1368
// between its side margins of 16, which leaves 184 free on each side.
constexpr int kMaxListWidth = 1000;
constexpr int kCardGap = 12;
// Under the last card, room for the floating button.
constexpr int kRoomForButton = 88;

}

AnswerReviewListPage::AnswerReviewListPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<AnswerReviewListProvider>())
{
    setObjectName(u"answerReviewListPage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::MaterialColors::grey.shade(100));
    setPalette(pal);

    m_refreshButton = GlobalAppBar::iconButton(platform::MaterialIcons::refresh, u"Refresh"_s);
    m_refreshButton->setObjectName(u"reviewsRefresh"_s);
    connect(m_refreshButton, &QPushButton::clicked, this, &AnswerReviewListPage::loadData);
    // The bar has no parent yet; adding it to the page layout further down gives it one.
    auto* bar = new GlobalAppBar(u"Homework Reviews"_s, { m_refreshButton });

    auto* bodyArea = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(bodyArea);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(bodyArea);
    bodyLayout->addWidget(m_body);

    auto* spinnerPage = new QWidget(m_body);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, spinnerPage);
    m_spinner->setObjectName(u"reviewsSpinner"_s);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);

    m_message = new QLabel(m_body);
    m_message->setObjectName(u"reviewsMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(24, 24, 24, 24);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    platform::applyScaledStyle(m_message, [] { return CustomTextWidget::bodyTextNormal(Qt::black, 10); });
    m_body->addWidget(m_message);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"reviewsList"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* listArea = new QWidget;
    listArea->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(listArea);
    centring->setContentsMargins(16, 16, 16, kRoomForButton);
    auto* column = new QWidget(listArea);
    column->setMaximumWidth(kMaxListWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kCardGap);
    // This stretch must stay the last item. It takes the spare height, so a few cards sit together
    // at the top, and showList() inserts in front of it.
    m_column->addStretch(1);
    centring->addWidget(column, 1);
    // The scroll area takes ownership of listArea here, and QScrollArea expects the widget's
    // layout to be in place before this call.
    m_scroll->setWidget(listArea);
    m_body->addWidget(m_scroll);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(bodyArea, 1);

    m_indicator = new platform::RefreshIndicator(bodyArea, [this] { return m_provider.fetchAnswerReviews(); });
    m_indicator->setColor(AppColors::primaryColor);
    m_indicator->setDisplacement(16);
    auto* f5 = new QShortcut(QKeySequence::Refresh, this);
    // The key works only while the focus is on this page or one of its children, so it does not
    // fire for other pages in the same window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &AnswerReviewListPage::loadData);

    m_createButton = new platform::FloatingActionButton(u"Create New Review"_s, platform::MaterialIcons::add, bodyArea);
    m_createButton->setObjectName(u"createReviewButton"_s);
    m_createButton->setColors(AppColors::primaryColor, AppColors::white);
    platform::applyScaledStyle(m_createButton, [] { return CustomTextWidget::bodyTextBold(AppColors::white, 9); });
    connect(m_createButton, &QAbstractButton::clicked, this, &AnswerReviewListPage::openForm);

    // What this student's list held at the last visit shows until the new fetch has ended.
    m_listShown = !m_provider.reviewList().isEmpty();
    // m_listShown is set before this point because refresh() reads it to choose between keeping
    // the old cards and showing the spinner.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &AnswerReviewListPage::refresh);
    refresh();
    loadData();
}

// The stack holds a wrapper around the spinner, not the spinner itself, so the wrapper is
// translated back for the caller.
QWidget* AnswerReviewListPage::shownBody() const
{
    return m_body->currentWidget() == m_spinner->parentWidget() ? m_spinner : m_body->currentWidget();
}

// The timer has this page as its context, so a page destroyed before the event loop runs drops the
// call. When called from the constructor, it also lets construction finish before the fetch
// starts.
void AnswerReviewListPage::loadData()
{
    QTimer::singleShot(0, this, &AnswerReviewListPage::startFetch);
}

void AnswerReviewListPage::startFetch()
{
    // Over a list on screen the indicator tells that a refresh runs; a refresh pressed while one
    // runs still sends its own request, whose answer is then the one shown.
    if (m_listShown && !m_indicator->isRefreshing())
        m_indicator->refresh();
    else
        m_provider.fetchAnswerReviews();
}

// Runs on every provider change and works from the provider's state alone, so repeated
// notifications with the same state lead to the same body.
void AnswerReviewListPage::refresh()
{
    const bool loading = m_provider.isLoading();
    // True only on the step from loading to idle. With an error set, loading true then false gives
    // one snack bar, while a further notification with loading still false gives none.
    const bool ended = m_wasLoading && !loading;
    m_wasLoading = loading;
    const std::optional<QString>& error = m_provider.errorMessage();
    if (m_listShown && !m_provider.reviewList().isEmpty()) {
        showList();
        if (ended && error)
            CustomScaffoldWidget::buildErrorSnackbar(this, m_provider.errorText());
        return;
    }
    // Cleared before the choice below, so only a load that ended without an error sets it again.
    // That includes an empty result, which counts as a shown list although it has no cards.
    m_listShown = false;
    // Loading is tested before the error, so an error still held from an earlier try does not hide
    // the spinner.
    if (loading) {
        m_body->setCurrentWidget(m_spinner->parentWidget());
    } else if (error) {
        m_message->setText(*error);
        m_body->setCurrentWidget(m_message);
    } else {
        showList();
        m_listShown = true;
    }
}

// Rebuilds the cards only if the number, the order or the content of the reviews differs. An
// unchanged answer leaves the existing widgets alone.
void AnswerReviewListPage::showList()
{
    const QList<AnswerReviewListModel>& reviews = m_provider.reviewList();
    bool same = reviews.size() == m_cards.size();
    for (qsizetype i = 0; same && i < reviews.size(); ++i)
        same = m_cards[i]->review() == reviews[i];
    if (!same) {
        // deleteLater() waits for the event loop, so each old card is hidden at once; otherwise it
        // would show next to its replacement.
        for (ReviewCard* card : std::as_const(m_cards)) {
            card->hide();
            card->deleteLater();
        }
        m_cards.clear();
        for (const AnswerReviewListModel& review : reviews) {
            auto* card = new ReviewCard(review, m_column->parentWidget());
            // The connection ends with the card that sends it, so the captured pointer is valid
            // whenever this runs.
            connect(card, &QAbstractButton::clicked, this, [this, card] { openReview(card->review()); });
            // Old cards awaiting deletion still count as layout items. With two of them and the
            // stretch, count() is 3 and the first new card goes to index 2, after the old ones and
            // before the stretch.
            m_column->insertWidget(m_column->count() - 1, card);
            m_cards << card;
        }
    }
    m_body->setCurrentWidget(m_scroll);
}

void AnswerReviewListPage::openReview(const AnswerReviewListModel& review)
{
    if (!review.isChecked()) {
        platform::SnackBarOptions options;
        options.message = u"Review is pending. You can view details once the teacher checks it."_s;
        options.floating = true;
        options.width = 400;
        options.durationMs = 4000;
        platform::SnackBar::show(this, options);
        return;
    }
    platform::Navigator* navigator = platform::Navigator::of(this);
    if (!navigator)
        return;
    // The lambda holds its own copy of the review, so it does not depend on the card, which a
    // later refresh may delete.
    navigator->push(std::make_unique<platform::Route>([review] { return new ReviewDetailPage(review); }));
}

void AnswerReviewListPage::openForm()
{
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->push(std::make_unique<platform::Route>([] { return new AnswerReviewPage(); }));
}
