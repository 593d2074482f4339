/*
 * Shows one notification in full in a rounded dialog of fixed width. show() opens it through a
 * builder that limits its height to the navigator's. Up to that limit the dialog is as high as its
 * content; beyond it resizeEvent() allows a scroll bar. The Close button dismisses the overlay the
 * dialog sits in.
 */
#include "presentation/screens/dashboard/pages/notitification/notification_detail_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/styled_text.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kRadius = 16;
constexpr int kWidth = 420;

}

NotificationDetailDialog::NotificationDetailDialog(const Notifications& notification, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"notificationDetailDialog"_s);
    // The corners outside the rounded rectangle drawn by paintEvent() stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent, as setWidget() below takes ownership of it.
    auto* content = new QWidget;
    m_content = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    const QString title = notification.title().value_or(QString());
    // A missing title and an empty one both get the replacement text; the body is handled the same
    // way.
    m_title = StyledText::label(
        title.isEmpty() ? untitledText : title,
        [] { return CustomTextWidget::bodyTextBold(AppColors::primaryColor, 14); }, content);
    m_title->setObjectName(u"notificationDialogTitle"_s);
    column->addWidget(m_title);
    const QString body = notification.body().value_or(QString());
    m_body = StyledText::label(
        body.isEmpty() ? noDetailsText : body, [] { return CustomTextWidget::bodyTextNormal(Qt::black, 11); }, content);
    m_body->setObjectName(u"notificationDialogBody"_s);
    column->addWidget(m_body);
    m_close = new QPushButton(u"Close"_s, content);
    m_close->setObjectName(u"notificationDialogClose"_s);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                           " padding: 8px 28px; font-weight: 600; }"
                           " QPushButton:hover { background: %2; }"_s.arg(
                               AppColors::primaryColor.name(), AppColors::primaryColor.lighter(125).name()));
    column->addWidget(m_close, 0, Qt::AlignHCenter);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the dialog's white shows through
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_close, &QPushButton::clicked, this, [this] {
        // Looked up at the click, because the dialog is built before it is placed in an overlay.
        // Outside one, the button does nothing.
        if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
            overlay->dismiss();
    });
}

// The notification is taken by value so that the coroutine and the builder hold their own copies.
// `context` is a plain pointer and must still be alive when the builder runs.
QCoro::Task<> NotificationDetailDialog::show(const QWidget* context, Notifications notification)
{
    platform::DialogOptions options;
    options.name = routeName;
    options.transition = platform::DialogTransition::Scale;
    options.margin = 24;
    std::function<QWidget*()> build = [notification, context] {
        auto* dialog = new NotificationDetailDialog(notification);
        // A navigator 600 high allows 520. The floor of 200 applies below 280: one 250 high would
        // otherwise leave only 170.
        if (const QWidget* nav = platform::dialogNavigatorFor(context))
            dialog->setMaximumHeight(qMax(200, nav->height() - 80));
        return dialog;
    };
    co_await platform::showDialog(context, std::move(build), options);
}

int NotificationDetailDialog::heightForWidth(int width) const
{
    // A little room over the texts' own height: a wrapped label rounds its lines down.
    return qMin(maximumHeight(), m_content->layout()->totalHeightForWidth(width) + 8);
}

QSize NotificationDetailDialog::sizeHint() const
{
    // The cap in heightForWidth() applies here too: with a maximum of 520, content of 300 gives
    // 308 and content of 600 gives 520.
    return { kWidth, heightForWidth(kWidth) };
}

void NotificationDetailDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A scroll bar only for a text longer than the dialog can grow.
    const bool fits = m_content->layout()->totalHeightForWidth(width()) <= height();
    m_scroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void NotificationDetailDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::white);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}
