/*
 * Fills the noticeboard card from UpdateProvider, whose change signal runs refresh(). That brings
 * one of three stacked pages forward: the shimmer, the empty text or the list. Rows are rebuilt
 * only when the notices differ from the copy in m_shown. A click on a row's chip sends its notice
 * through viewRequested to showUpdateDialog(), which opens an alert dialog around the body made by
 * noticeBody().
 */
#include "presentation/screens/dashboard/pages/home/updates_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/update_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/shimmer.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/styled_text.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* noticeLabel(const QString& text, StyledText::Style style, Qt::Alignment alignment, QWidget* parent)
{
    QLabel* label = StyledText::label(text, std::move(style), parent);
    label->setAlignment(alignment);
    return label;
}

// The body of the notice dialog.
QWidget* noticeBody(const Noticeboard& notice)
{
    // Built without a parent: whoever calls this must place the body in a widget tree or delete
    // it.
    auto* body = new QWidget;
    body->setObjectName(u"noticeDialogBody"_s);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A missing address and an empty one are treated alike: no picture and none of the spacing
    // around it, so the title comes first.
    const QString address = notice.imageUrl().value_or(QString());
    if (!address.isEmpty()) {
        const int side = int(std::lround(platform::ScreenUtil::r(150)));
        auto* picture = new platform::NetworkImage(body);
        picture->setObjectName(u"noticePicture"_s);
        picture->setFixedSize(side, side);
        picture->setFit(platform::NetworkImage::Fit::Cover);
        picture->setLoadingPlaceholder(new platform::Shimmer(
            platform::MaterialColors::grey.shade(300), platform::MaterialColors::grey.shade(100)));
        // The last argument is 100 as a share of the picture's side, capped at 1: a side of 150
        // gives about 0.67, a side of 80 gives 1.
        picture->setErrorPlaceholder(platform::MaterialIcons::icon(platform::MaterialIcons::imageNotSupported, 100,
                                         platform::MaterialColors::grey.shade(600)),
            qMin(1.0, 100.0 / side));
        // Set last, when the fit and both placeholders are already in place.
        picture->setUrl(QUrl(address));
        column->addSpacing(8);
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    // A notice without a title still gets its label, only with no text in it; the same holds for
    // the body text below.
    QLabel* title = noticeLabel(
        notice.title().value_or(QString()), [] { return CustomTextWidget::bodyTextBold(AppColors::primaryColor, 12); },
        Qt::AlignCenter, body);
    title->setObjectName(u"noticeDialogTitle"_s);
    column->addWidget(title);
    column->addSpacing(int(std::lround(platform::ScreenUtil::h(20))));
    QLabel* text = noticeLabel(
        notice.body().value_or(QString()), [] { return CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 10); },
        Qt::AlignLeft | Qt::AlignTop, body);
    text->setObjectName(u"noticeDialogText"_s);
    text->setContentsMargins(8, 8, 8, 8);
    column->addWidget(text);
    return body;
}

}

NoticeRow::NoticeRow(const Noticeboard& notice, QWidget* parent)
    : QWidget(parent)
    , m_notice(notice)
{
    setObjectName(u"noticeRow"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(StyledText::clamped(
        notice.title().value_or(QString()), 2,
        [] { return CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 11); }, this));
    texts->addWidget(StyledText::clamped(
        notice.date().value_or(QString()), 1, [] { return CustomTextWidget::bodyTextNormal(AppColors::grayColor, 9); },
        this));
    // The texts take all spare width, which leaves the chip at its own size on the right edge.
    row->addLayout(texts, 1);
    m_view = new QPushButton(u"view"_s, this);
    m_view->setObjectName(u"noticeViewChip"_s);
    m_view->setCursor(Qt::PointingHandCursor);
    m_view->setAccessibleName(u"View notice"_s);
    platform::applyScaledStyle(m_view, [] { return CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 9); });
    // The hover colour is the same yellow with its brightness divided by 1.1, so a brightness of
    // 220 becomes 200. The border appears only with keyboard or click focus.
    m_view->setStyleSheet(u"QPushButton { background: %1; border: none; border-radius: 10px; padding: 3px 12px; }"
                          " QPushButton:hover { background: %2; }"
                          " QPushButton:focus { border: 1px solid %3; }"_s.arg(AppColors::lightYellow.name(),
                              AppColors::lightYellow.darker(110).name(), AppColors::primaryColor.name()));
    row->addWidget(m_view, 0, Qt::AlignVCenter);
    // Sends the row's own copy of the notice, which stays valid when the provider replaces its
    // list.
    connect(m_view, &QPushButton::clicked, this, [this] { Q_EMIT viewRequested(m_notice); });
}

// Keeps a reference to the registry's provider, which must therefore outlive this widget.
UpdatesWidget::UpdatesWidget(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<UpdateProvider>())
{
    setObjectName(u"updatesWidget"_s);
    m_pages = new QStackedLayout(this);

    m_shimmer = new QWidget(this);
    m_shimmer->setObjectName(u"noticeShimmer"_s);
    m_shimmerLayout = new QVBoxLayout(m_shimmer);
    m_shimmerLayout->setContentsMargins(4, 6, 4, 6);
    m_shimmerLayout->setSpacing(14);
    // This stretch must stay the last item: it pushes the rows to the top, and shimmerRowCount()
    // and rebuildShimmer() both count on it being there.
    m_shimmerLayout->addStretch(1);
    m_pages->addWidget(m_shimmer);

    m_empty = new QLabel(noNoticeText, this);
    m_empty->setObjectName(u"noNoticeLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextMedium(AppColors::txtBtnColor, 11); });
    m_pages->addWidget(m_empty);

    m_list = new QScrollArea(this);
    m_list->setObjectName(u"noticeList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    // As in the shimmer, a closing stretch keeps a few rows at the top instead of spreading them
    // over the height; refresh() inserts in front of it.
    m_rowsLayout->addStretch(1);
    m_list->setWidget(rows);
    // Must follow setWidget(), which turns the background fill of its widget on.
    rows->setAutoFillBackground(false); // the card's white shows through
    m_pages->addWidget(m_list);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &UpdatesWidget::refresh);
    // The signal tells only of later changes, so the state the provider already has is shown here.
    refresh();
}

// The notice is taken by value because a coroutine keeps its parameters in its own frame: a
// reference could dangle while the dialog is open.
QCoro::Task<> UpdatesWidget::showUpdateDialog(const QWidget* context, Noticeboard notice)
{
    platform::AlertDialogOptions options;
    options.name = dialogName;
    // The function holds a copy too, so it does not depend on when the dialog calls it.
    options.body = [notice] { return noticeBody(notice); };
    options.okColor = AppColors::primaryColor;
    options.okAction = [] {};
    options.buttonsTextStyle = CustomTextWidget::bodyTextNormal(AppColors::white, 10);
    options.width = int(std::lround(platform::ScreenUtil::w(250)));
    options.maxWidth = 480; // a notice reads as a narrow card, also in a wide window
    options.animation = platform::DialogTransition::SlideFromTop;
    options.dismissOnTouchOutside = true;
    co_await platform::AnimatedAlertDialog::show(context, std::move(options));
}

int UpdatesWidget::shimmerRowCount() const
{
    // Leaves out the closing stretch: four items in the layout mean three rows.
    return m_shimmerLayout->count() - 1;
}

QWidget* UpdatesWidget::shownBody() const
{
    return m_pages->currentWidget();
}

void UpdatesWidget::rebuildShimmer(qsizetype rows)
{
    // Stops at one item, the stretch. takeAt() hands over the layout item but does not delete its
    // widget, so each is disposed of separately; hiding takes the widget off the screen before the
    // deferred deletion happens.
    while (m_shimmerLayout->count() > 1) {
        QLayoutItem* item = m_shimmerLayout->takeAt(0);
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QColor base = platform::MaterialColors::grey.shade(300);
    const QColor highlight = platform::MaterialColors::grey.shade(100);
    for (qsizetype i = 0; i < rows; ++i) {
        auto* row = new QWidget(m_shimmer);
        auto* bars = new QVBoxLayout(row);
        bars->setContentsMargins(0, 0, 0, 0);
        bars->setSpacing(6);
        auto* full = new platform::Shimmer(base, highlight, row);
        full->setRadius(3);
        full->setFixedHeight(12);
        auto* shortBar = new platform::Shimmer(base, highlight, row);
        shortBar->setRadius(3);
        shortBar->setFixedSize(int(std::lround(platform::ScreenUtil::w(100))), 12);
        bars->addWidget(full);
        bars->addWidget(shortBar, 0, Qt::AlignLeft);
        // Inserting just before the stretch keeps the order: with one item the row goes to index
        // 0, with two to index 1.
        m_shimmerLayout->insertWidget(m_shimmerLayout->count() - 1, row);
    }
}

void UpdatesWidget::refresh()
{
    const QList<Noticeboard>& notices = m_provider.noticeboards();
    if (m_provider.isLoading()) {
        // The shimmer is rebuilt only when the number of notices held has changed; otherwise the
        // same bars stay through repeated signals.
        if (shimmerRowCount() != notices.size())
            rebuildShimmer(notices.size());
        m_pages->setCurrentWidget(m_shimmer);
        // m_rows and m_shown are left alone while loading, so if the same notices come back the
        // existing rows are simply shown again.
        return;
    }
    // Skipping equal lists keeps the row widgets, and with them focus and scroll position, when
    // the provider signals for another reason.
    if (notices != m_shown) {
        m_shown = notices;
        for (NoticeRow* row : std::as_const(m_rows)) {
            row->hide();
            row->deleteLater();
        }
        // The old rows are only waiting for deletion now, so their pointers must not stay in the
        // list that rows() returns.
        m_rows.clear();
        for (const Noticeboard& notice : notices) {
            auto* row = new NoticeRow(notice, m_list->widget());
            // The returned task is dropped on purpose of not waiting: a QCoro task starts at once
            // and runs on without being awaited.
            connect(row, &NoticeRow::viewRequested, this, [this](const Noticeboard& n) { showUpdateDialog(this, n); });
            m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
            m_rows << row;
        }
    }
    // The cast gives both branches a common type, as a label pointer and a scroll area pointer do
    // not convert to each other.
    m_pages->setCurrentWidget(notices.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
}
