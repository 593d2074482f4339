/*
 * Shows the vouchers of one status. The constructor puts a spinner, a scrolling column of cards
 * and an empty label in one stack; refresh() then runs there and on each change of the provider,
 * reading it again by the status. Once loading is over, the vouchers pass through byYear() into
 * showFees(), which reuses the cards it has, builds those lacking and hides those left over, with
 * m_years telling how many count. A table's view request opens the voucher in a dialog, apart from
 * this flow.
 */
#include "presentation/screens/dashboard/pages/fees/fee_list.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/fee_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/dashboard/pages/fees/fee_table.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/elevated_card.h"
#include "presentation/widgets/web_page_view.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxCardWidth = 900;
constexpr int kCardGap = 24; // between the cards of two years

}

FeeList::FeeList(const QString& challanStatus, QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<FeeProvider>())
    , m_status(challanStatus)
{
    setObjectName(u"feeList"_s + challanStatus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    layout->addWidget(m_body);

    m_spinner = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    auto* indicator = new platform::CircularProgressIndicator(AppColors::primaryColor, m_spinner);
    indicator->setFixedSize(36, 36);
    spinnerLayout->addWidget(indicator, 0, Qt::AlignCenter);
    m_body->addWidget(m_spinner);

    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    const int margin = int(platform::ScreenUtil::w(20));
    pageColumn->setContentsMargins(margin, margin, margin, margin);
    pageColumn->setSpacing(0);
    // The cards have a column of their own inside the page's, so a card added later still lands
    // above the left-out line and the stretch.
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(kCardGap);
    pageColumn->addLayout(m_cardColumn);
    // One card is built up front because table() takes the first without checking that there is
    // one. It needs m_cardColumn, so it comes after it.
    m_cards << buildCard();
    m_leftOut = new QLabel(leftOutText, page);
    m_leftOut->setObjectName(u"feeLeftOut"_s);
    // One short line: centred under the cards at the width it needs.
    m_leftOut->setAlignment(Qt::AlignHCenter);
    platform::applyScaledStyle(
        m_leftOut, [] { return CustomTextWidget::bodyTextMedium(AppColors::red.shade(700), 12); });
    pageColumn->addSpacing(12);
    pageColumn->addWidget(m_leftOut, 0, Qt::AlignHCenter);
    pageColumn->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"feeScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(page);
    // The page's cream shows through, in both themes: setWidget() has the page fill itself with
    // the theme's window colour.
    page->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_scroll);

    m_empty = new QLabel(emptyText(challanStatus));
    m_empty->setObjectName(u"feeEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextMedium(Qt::black, 16); });
    m_body->addWidget(m_empty);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &FeeList::refresh);
    // Last, because it touches the cards, the left-out line and all three bodies of the stack.
    refresh();
}

QWidget* FeeList::shownBody() const
{
    return m_body->currentWidget();
}

QString FeeList::emptyText(const QString& challanStatus)
{
    return u"No "_s + challanStatus + u" fees found."_s;
}

QString FeeList::academicYearText(const QString& year)
{
    return u"Academic Year: "_s + year;
}

// Years A, B, none, A give three groups: A with two vouchers, B with one and defaultYear with one.
// The search through the list keeps the years in the order they first come, which a sorted map
// would lose. Years must match exactly after trimming, so two spellings of one year make two
// cards.
QList<std::pair<QString, QList<Fee>>> FeeList::byYear(const QList<Fee>& fees)
{
    QList<std::pair<QString, QList<Fee>>> years;
    for (const Fee& fee : fees) {
        // A year that is missing, empty or only spaces counts as none, and its voucher joins those
        // that name the default year themselves.
        QString year = fee.voucherYear().value_or(QString()).trimmed();
        if (year.isEmpty())
            year = defaultYear;
        auto group = std::find_if(years.begin(), years.end(), [&year](const auto& g) { return g.first == year; });
        if (group == years.end())
            years.append({ year, { fee } });
        else
            group->second.append(fee);
    }
    return years;
}

// Runs to m_years, not to the number of cards, since cards past it are hidden leftovers.
QList<QLabel*> FeeList::headingLabels() const
{
    QList<QLabel*> labels;
    for (int i = 0; i < m_years; ++i)
        labels << m_cards.at(i).heading;
    return labels;
}

QList<FeeTable*> FeeList::tables() const
{
    QList<FeeTable*> list;
    for (int i = 0; i < m_years; ++i)
        list << m_cards.at(i).table;
    return list;
}

// Adds the new card at the end of the column, but it joins m_cards only when the caller appends
// the result. Both must keep the same order, or the years would show out of turn.
FeeList::YearCard FeeList::buildCard()
{
    YearCard c;
    auto* card = new ElevatedCard(8, 3, 1);
    card->setObjectName(u"feeCard"_s);
    card->setMaximumWidth(kMaxCardWidth);
    c.card = card;
    auto* cardColumn = new QVBoxLayout(card);
    // The shadow's room comes on top of the padding: a shadow margin of 3 on one side puts the
    // content 27 pixels in from that edge.
    const QMargins shadow = card->shadowMargins();
    cardColumn->setContentsMargins(shadow.left() + 24, shadow.top() + 24, shadow.right() + 24, shadow.bottom() + 24);
    cardColumn->setSpacing(0);
    c.heading = new QLabel(card);
    c.heading->setObjectName(u"feeYearHeading"_s);
    c.heading->setWordWrap(true);
    platform::applyScaledStyle(
        c.heading, [] { return CustomTextWidget::headingTextBold(AppColors::primaryColor, 14); });
    cardColumn->addWidget(c.heading);
    cardColumn->addSpacing(20);
    c.table = new FeeTable(card);
    // The task is not awaited; the dialog runs on by itself while the table carries on.
    connect(
        c.table, &FeeTable::viewRequested, this, [this](const QString& address) { showWebViewPopup(this, address); });
    cardColumn->addWidget(c.table, 0, Qt::AlignLeft);
    m_cardColumn->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    return c;
}

// Cards are hidden, never removed. Going from three years to one keeps all three cards: the first
// is filled, the other two are emptied and hidden, and m_years is 1. Going back to three builds
// nothing new.
void FeeList::showFees(const QList<Fee>& fees)
{
    const QList<std::pair<QString, QList<Fee>>> years = byYear(fees);
    while (m_cards.size() < years.size())
        m_cards << buildCard();
    m_years = int(years.size());
    for (int i = 0; i < m_cards.size(); ++i) {
        const YearCard& c = m_cards.at(i);
        if (i < m_years) {
            c.heading->setText(academicYearText(years.at(i).first));
            c.table->setFees(years.at(i).second);
        } else {
            // Emptied as well as hidden, so no vouchers of an earlier answer linger and table() is
            // empty when there are none.
            c.table->setFees({});
        }
        c.card->setVisible(i < m_years);
    }
}

void FeeList::refresh()
{
    // The cards and m_years keep their earlier state behind the spinner, so headingLabels() and
    // tables() still give the previous answer during a load.
    if (m_provider.isLoading(m_status)) {
        m_body->setCurrentWidget(m_spinner);
        return;
    }
    const QList<Fee>& fees = m_provider.fees(m_status);
    const bool leftOut = m_provider.someLeftOut(m_status);
    showFees(fees);
    m_leftOut->setVisible(leftOut);
    // No voucher could be shown: saying there are none could hide one still to pay.
    if (fees.isEmpty() && !leftOut) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    // Also reached with no vouchers but some left out: all cards are hidden and the line stands
    // alone.
    m_body->setCurrentWidget(m_scroll);
}

// The address is taken by value because this coroutine can outlive the caller's string: it waits
// until the dialog closes.
QCoro::Task<> FeeList::showWebViewPopup(const QWidget* context, QString voucherUrl)
{
    platform::Navigator* nav = platform::dialogNavigatorFor(context);
    // Without a navigator a room of 800 by 700 is assumed, which gives a popup 720 wide and 600
    // high.
    const QSize room = nav ? nav->size() : QSize(800, 700);
    platform::DialogOptions options;
    options.name = u"feeVoucher"_s;
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    // A dialog keeps 40 pixels free at each side and 24 above and below.
    const int width = qMax(280, room.width() - 80);
    const int height = qMin(kVoucherHeight, room.height() - 48);
    std::function<QWidget*()> build = [voucherUrl, width, height] {
        auto* page = new WebPageView;
        page->setObjectName(u"feeVoucherPopup"_s);
        // A web page view filled with white, whatever window colour the theme has.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Qt::white);
        page->setPalette(pal);
        page->setFixedSize(width, height);
        page->load(voucherUrl);
        return page;
    };
    co_await platform::showDialog(context, std::move(build), options);
}
