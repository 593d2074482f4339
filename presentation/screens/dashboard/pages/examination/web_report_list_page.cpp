/*
 * Draws a list page that knows nothing of its data: a Source of callbacks supplies the provider,
 * the loading test, the rows, the placeholder tiles and the loads. The constructor stacks the
 * three bodies once; after that each change signal from the provider runs refresh(), which asks
 * the Source again and picks the body. The page reads no result from the loads themselves. The two
 * free functions at the end serve the row widgets.
 */
#include "presentation/screens/dashboard/pages/examination/web_report_list_page.h"

#include <QKeySequence>
#include <QLayoutItem>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/fitted_label.h"
#include "platform/widgets/refresh_indicator.h"
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 8;

}

// Some of the callbacks already run in here, before a subclass's own members exist, so a Source
// must not use such members in shimmerTile, isLoading or rows.
WebReportListPage::WebReportListPage(const QString& title, const QString& emptyText, Source source, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(pal);

    auto* content = new QWidget;
    auto* margin = new QVBoxLayout(content);
    margin->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_body = new QStackedWidget(content);

    m_shimmerList = new QWidget;
    m_shimmerList->setObjectName(u"reportShimmerList"_s);
    auto* shimmers = new QVBoxLayout(m_shimmerList);
    shimmers->setContentsMargins(0, 0, 0, 0);
    shimmers->setSpacing(kMargin);
    for (int i = 0; i < kShimmerTiles; ++i)
        shimmers->addWidget(m_source.shimmerTile());
    m_body->addWidget(m_shimmerList);

    m_rowList = new QWidget;
    m_rowList->setObjectName(u"reportRows"_s);
    m_rows = new QVBoxLayout(m_rowList);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(kMargin);
    m_body->addWidget(m_rowList);

    m_empty = new platform::FittedLabel(emptyText);
    m_empty->setObjectName(u"reportEmpty"_s);
    m_empty->setContentsMargins(16, 40, 16, 16);
    platform::applyScaledStyle(m_empty, [] {
        platform::TextStyle style = CustomTextWidget::headingTextNormal(Qt::black, 28);
        style.weight = 600;
        return style;
    });
    m_body->addWidget(m_empty);
    margin->addWidget(m_body);
    margin->addStretch(1);

    m_indicator = buildRefreshablePage(this, title, content, kMargin, m_source.refresh);

    connect(m_source.provider, &platform::ChangeNotifier::changed, this, &WebReportListPage::refresh);
    // Called from the base constructor, this reaches the empty afterRefresh(), not a subclass's
    // override; an override first runs on a later change.
    refresh();
    // Once the page is on screen: the first visit after sign-in loads, later ones show what is held.
    QTimer::singleShot(0, this, [this] { m_source.ensureLoaded(); });
}

QCoro::Task<> WebReportListPage::refreshList()
{
    co_await m_indicator->refresh();
}

QWidget* WebReportListPage::shownBody() const
{
    return m_body->currentWidget();
}

void WebReportListPage::setEmptyText(const QString& text)
{
    m_empty->setText(text);
}

void WebReportListPage::refresh()
{
    // While loading, the old rows stay in the hidden list and afterRefresh() is not called.
    if (m_source.isLoading()) {
        showListState(m_body, m_shimmerList);
        return;
    }
    // takeAt() hands over the layout item but leaves its widget alive, so both are freed here.
    // deleteLater() lets a row finish any event handler it is still in.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // addWidget() gives the rows to m_rowList and the next pass deletes them, so the Source must
    // hand out new widgets each time.
    const QList<QWidget*> rows = m_source.rows();
    for (QWidget* row : rows)
        m_rows->addWidget(row);
    showListState(m_body, rows.isEmpty() ? static_cast<QWidget*>(m_empty) : m_rowList);
    afterRefresh();
}

QWidget* reportViewChip(const QString& label, const QString& address, const QString& title, QWidget* parent)
{
    auto* chip = new QPushButton(label, parent);
    chip->setObjectName(u"reportViewChip"_s);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setAccessibleName(u"Open %1"_s.arg(title));
    platform::applyScaledStyle(chip, [] { return CustomTextWidget::bodyTextMedium(Qt::black, 12); });
    chip->setStyleSheet(u"QPushButton { background: %1; border: none; border-radius: 10px; padding: 4px 14px; }"
                        "QPushButton:hover, QPushButton:focus { border: 1px solid %2; }"_s.arg(
                            AppColors::lightYellow.name(QColor::HexArgb), AppColors::primaryColor.name()));
    // The chip is also the connection's context, so the handler goes when the chip does. Address
    // and title are copied in, since the caller's strings may be gone by the time of the click.
    QObject::connect(chip, &QPushButton::clicked, chip, [chip, address, title] {
        platform::Navigator* nav = platform::Navigator::of(chip);
        // Without a navigator above the chip the click does nothing.
        if (!nav)
            return;
        const QUrl url(address);
        nav->push(std::make_unique<platform::Route>([url, title] { return new FullScreenWebViewPage(url, title); }));
    });
    return chip;
}

// A QPainter can draw on a widget only during that widget's paint event, so call this from nowhere
// else. The painter ends on return, which leaves the row free to open its own for what goes on
// top.
void paintReportRow(QWidget* row)
{
    QPainter p(row);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(row->rect()), 8, 8);
}
