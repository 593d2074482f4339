#include "presentation/screens/dashboard/pages/fees/fee_list.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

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
    auto* card = new ElevatedCard(8, 3, 1, page);
    card->setObjectName(u"feeCard"_s);
    card->setMaximumWidth(kMaxCardWidth);
    auto* cardColumn = new QVBoxLayout(card);
    const QMargins shadow = card->shadowMargins();
    cardColumn->setContentsMargins(shadow.left() + 24, shadow.top() + 24, shadow.right() + 24, shadow.bottom() + 24);
    cardColumn->setSpacing(0);
    m_heading = new QLabel(card);
    m_heading->setObjectName(u"feeYearHeading"_s);
    m_heading->setWordWrap(true);
    platform::applyScaledStyle(
        m_heading, [] { return CustomTextWidget::headingTextBold(AppColors::primaryColor, 14); });
    cardColumn->addWidget(m_heading);
    cardColumn->addSpacing(20);
    m_table = new FeeTable(card);
    cardColumn->addWidget(m_table, 0, Qt::AlignLeft);
    pageColumn->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    pageColumn->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"feeScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(page);
    // The page's cream shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_scroll);

    m_empty = new QLabel(emptyText(challanStatus));
    m_empty->setObjectName(u"feeEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextMedium(Qt::black, 16); });
    m_body->addWidget(m_empty);

    connect(
        m_table, &FeeTable::viewRequested, this, [this](const QString& address) { showWebViewPopup(this, address); });
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &FeeList::refresh);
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

QString FeeList::academicYearText(const QList<Fee>& fees)
{
    QStringList years;
    for (const Fee& fee : fees) {
        const QString year = fee.voucherYear().value_or(QString()).trimmed();
        if (!year.isEmpty() && !years.contains(year))
            years << year;
    }
    return u"Academic Year: "_s + (years.isEmpty() ? u"2025-2026"_s : years.join(u", "_s));
}

void FeeList::refresh()
{
    if (m_provider.isLoading(m_status)) {
        m_body->setCurrentWidget(m_spinner);
        return;
    }
    const QList<Fee>& fees = m_provider.fees(m_status);
    if (fees.isEmpty()) {
        m_table->setFees({});
        m_body->setCurrentWidget(m_empty);
        return;
    }
    m_heading->setText(academicYearText(fees));
    m_table->setFees(fees);
    m_body->setCurrentWidget(m_scroll);
}

QCoro::Task<> FeeList::showWebViewPopup(const QWidget* context, QString voucherUrl)
{
    platform::Navigator* nav = platform::dialogNavigatorFor(context);
    const QSize room = nav ? nav->size() : QSize(800, 700);
    platform::DialogOptions options;
    options.name = u"feeVoucher"_s;
    // A dialog keeps 40 pixels free at each side and 24 above and below.
    const int width = qMax(280, room.width() - 80);
    const int height = qMin(kVoucherHeight, room.height() - 48);
    std::function<QWidget*()> build = [voucherUrl, width, height] {
        auto* page = new WebPageView;
        page->setObjectName(u"feeVoucherPopup"_s);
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
