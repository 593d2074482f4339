/*
 * Lays out a form's window by hand: close button and title in a painted top bar, the web view's
 * frame below, and a spinner centred over the frame. The first finished load takes the spinner
 * away for good. Positions are worked out on each resize from the bar height and the constants
 * here, while painting adds only the white ground and the line under the bar.
 */
#include "presentation/screens/dashboard/pages/home/popups/in_app_form_view.h"

#include <QLabel>
#include <QPainter>
#include <QUrl>

#include "app/constants/app_colors.h"
#include "platform/modules/web_view.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/web_view_frame.h"
#include "presentation/widgets/icon_button.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCloseInset = 8;
constexpr int kCloseSize = 40;
constexpr int kTitleGap = 8;
const QColor kTitleColour = QColor(0x1E, 0x29, 0x3B);

}

InAppFormView::InAppFormView(QString url, QString title, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_title(std::move(title))
{
    setObjectName(u"inAppFormView"_s);

    IconButton::Look look;
    look.diameter = kCloseSize;
    look.iconSize = 24;
    look.icon = kTitleColour;
    m_close = new IconButton(look, this);
    m_close->setObjectName(u"formClose"_s);
    connect(m_close, &QAbstractButton::clicked, this, &InAppFormView::closeDialog);

    m_titleLabel = new QLabel(m_title, this);
    m_titleLabel->setObjectName(u"formTitle"_s);
    // The title is shown literally; by default a label would render text that looks like markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    platform::TextStyle titleStyle = CustomTextWidget::plainText(kTitleColour, 18);
    titleStyle.weight = 600;
    titleStyle.applyTo(m_titleLabel);

    m_frame = new platform::WebViewFrame(platform::WebEnvironment::Popup, this);
    m_view = m_frame->view();

    m_spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, this);
    m_spinner->setObjectName(u"formSpinner"_s);
    // Clicks reach the page even while the spinner lies over it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The view is null when the web engine is not available. The signal is connected before the
    // load starts, so that its end cannot be missed.
    if (m_view) {
        connect(m_view, &platform::WebView::loadFinished, this, &InAppFormView::onLoadFinished);
        m_view->load(QUrl(m_url));
    } else {
        // Nothing will load: the frame says why, and a spinner would turn for ever.
        onLoadFinished();
    }
}

platform::DialogOptions InAppFormView::dialogOptions()
{
    platform::DialogOptions options;
    options.name = u"popupFormDialog"_s;
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    options.barrierDismissible = false;
    options.margin = 0;
    return options;
}

QSize InAppFormView::sizeHint() const
{
    // As large as the dialog may be: the whole window.
    return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
}

void InAppFormView::onLoadFinished()
{
    // Later pages of the same form come without the spinner.
    if (!m_loading)
        return;
    m_loading = false;
    m_spinner->hide();
}

void InAppFormView::closeDialog()
{
    // Outside a dialog overlay there is nothing to dismiss and the click has no effect.
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}

void InAppFormView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A hairline under the top bar.
    p.fillRect(QRect(0, kTopBarHeight - 1, width(), 1), AppColors::dividerColor);
}

void InAppFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With a bar of 56 and a button of 40 the top offset is (56 - 40) / 2 = 8, the same as the
    // left inset.
    m_close->setGeometry(kCloseInset, (kTopBarHeight - kCloseSize) / 2, kCloseSize, kCloseSize);
    const int titleLeft = kCloseInset + kCloseSize + kTitleGap;
    // The title starts at 8 + 40 + 8 = 56, so a window 400 wide leaves it 400 - 56 - 8 = 336. A
    // very narrow window gives 0 rather than a negative width.
    const int titleWidth = qMax(0, width() - titleLeft - kCloseInset);
    // One pixel shorter than the bar, which leaves the row of the dividing line uncovered.
    m_titleLabel->setGeometry(titleLeft, 0, titleWidth, kTopBarHeight - 1);
    // Shortened from m_title and not from the label's current text, so that the full title returns
    // when the window widens.
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, titleWidth));
    m_frame->setGeometry(0, kTopBarHeight, width(), qMax(0, height() - kTopBarHeight));
    const QSize spinner = m_spinner->sizeHint();
    m_spinner->setGeometry(
        QRect(m_frame->geometry().center() - QPoint(spinner.width() / 2, spinner.height() / 2), spinner));
    m_spinner->raise();
}
