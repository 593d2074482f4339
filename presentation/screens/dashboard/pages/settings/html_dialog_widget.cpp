/*
 * Puts a fixed HTML text into a frame sized from its parent and opens it as a modal dialog. The
 * static show() hands a builder to the dialog layer and waits until the dialog is over, while the
 * close button finds that layer again from inside the frame and dismisses it. Text size follows
 * the screen metrics: render() runs once at construction and again on each change signal.
 */
#include "presentation/screens/dashboard/pages/settings/html_dialog_widget.h"

#include <QEvent>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/dialog_route.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/rich_html_view.h"

using namespace Qt::StringLiterals;

namespace {
// The room a dialog leaves to the window's edges, left and right, above and below.
constexpr int kInsetHorizontal = 40;
constexpr int kInsetVertical = 24;
constexpr int kCloseSize = 40;
}

HtmlDialogWidget::HtmlDialogWidget(const QString& htmlContent, QWidget* parent)
    : QFrame(parent)
    , m_htmlContent(htmlContent)
{
    setObjectName(u"htmlDialog"_s);
    setStyleSheet(u"#htmlDialog { background: white; border-radius: 4px; }"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new platform::RichHtmlView(this);
    m_view->setObjectName(u"htmlDialogText"_s);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->document()->setDocumentMargin(8);
    layout->addWidget(m_view);

    auto* close = new QToolButton(this);
    close->setObjectName(u"htmlDialogClose"_s);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::close, 24, Qt::black));
    close->setIconSize(QSize(24, 24));
    close->setFixedSize(kCloseSize, kCloseSize);
    close->setToolTip(u"Close"_s);
    connect(close, &QToolButton::clicked, this, &HtmlDialogWidget::closeDialog);
    m_close = close;
    // The button shares the frame with the view but is in no layout, so it has to stay on top in
    // the stacking order to be seen and clicked.
    m_close->raise();

    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &HtmlDialogWidget::render);
    render();
}

void HtmlDialogWidget::render()
{
    // 30-pixel text (before the app's text scale) and lists without marks; no extensions, so
    // unknown elements are dropped with their content.
    const double size = platform::TextStyle::legibleSize(30 * platform::MediaQuery::of().textScale);
    const QString font = u"font-size: %1px"_s.arg(size);
    platform::HtmlPrepass::Options options;
    options.defaultFontSize = size;
    options.allowedTags = platform::HtmlPrepass::knownTags();
    options.styleSheet.add(u"ol"_s, QString(u"list-style-type: none; "_s + font))
        .add(u"ol > li"_s, QString(u"list-style-type: none; "_s + font))
        .add(u"body"_s, font);
    m_view->setPrepassOptions(options);
    // On a metrics change the text is the same, so only the new options reach the view and the
    // content is not set a second time.
    if (m_view->content() != m_htmlContent)
        m_view->setContent(m_htmlContent);
}

void HtmlDialogWidget::closeDialog()
{
    // Outside a dialog layer there is nothing to dismiss, and the click does nothing.
    if (auto* overlay = platform::DialogOverlay::of(this))
        overlay->dismiss();
}

QSize HtmlDialogWidget::sizeHint() const
{
    // As large as the window allows, as a dialog with a long text is.
    const QWidget* around = parentWidget();
    // Without a parent the room is taken as 800 by 600, which gives 720 by 552. The floors of 280
    // and 200 win in very small windows.
    const QSize room = around ? around->size() : QSize(800, 600);
    return { qMax(280, room.width() - 2 * kInsetHorizontal), qMax(200, room.height() - 2 * kInsetVertical) };
}

void HtmlDialogWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // In a frame 720 wide the button goes to x = 720 - 40 - 4 = 676.
    m_close->move(width() - m_close->width() - 4, 4);
}

// The frame is built without a parent, so its first size hint rests on the fallback room; a new
// parent makes that hint stale and layouts must ask again.
void HtmlDialogWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        updateGeometry();
}

QCoro::Task<> HtmlDialogWidget::show(const QWidget* context, QString htmlContent)
{
    platform::DialogOptions options;
    options.name = u"htmlDialog"_s;
    options.maxWidth = QWIDGETSIZE_MAX; // sized by the window, no card
    options.barrierDismissible = true;
    // The builder holds its own copy of the text, so it does not depend on the caller's string.
    const std::function<QWidget*()> build = [htmlContent] { return new HtmlDialogWidget(htmlContent); };
    QCoro::Task<QVariant> shown = platform::showDialog(context, build, options);
    co_await std::move(shown);
}
