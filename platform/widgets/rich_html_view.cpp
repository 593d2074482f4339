/*
 * Shows HTML in a text browser and, with auto height on, reports how tall the text is at a given
 * width. New content and new options both go through render(), which runs the stored source
 * through the pre-pass, fills the visible document and makes a copy of it for measuring. Height
 * queries lay out that copy and remember the last width and height; a new render or a font change
 * makes the remembered pair stale. Changes that may alter the height end in updateGeometry(), so
 * that the surrounding layout asks again.
 */
#include "platform/widgets/rich_html_view.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>
#include <limits>

namespace platform {

RichHtmlView::RichHtmlView(QWidget* parent)
    : QTextBrowser(parent)
{
    // The browser still emits anchorClicked for a click when it does not follow the link itself,
    // and that signal is passed on below.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setFrameShape(QFrame::NoFrame);
    // Drawn over whatever card or page lies behind it.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, &RichHtmlView::linkActivated);
    // Without auto height the text scrolls inside the view, so a new text size does not concern
    // the layout outside.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (m_autoHeight)
            updateGeometry();
    });
}

RichHtmlView::~RichHtmlView() = default;

void RichHtmlView::setPrepassOptions(const HtmlPrepass::Options& options)
{
    m_options = options;
    // The source is kept as it was given, so new options work on the original HTML and not on
    // output of an earlier pre-pass.
    if (!m_source.isEmpty())
        render();
}

void RichHtmlView::setContent(const QString& html)
{
    m_source = html;
    render();
}

void RichHtmlView::render()
{
    setHtml(HtmlPrepass::process(m_source, m_options));
    m_measure.reset(document()->clone());
    // The copy must share the default font and margin of the shown document, or its heights would
    // not match what is on screen.
    m_measure->setDefaultFont(document()->defaultFont());
    m_measure->setDocumentMargin(document()->documentMargin());
    // Text widths are at least 1, so -1 matches none and forces the next query to measure.
    m_measuredWidth = -1;
    updateGeometry();
}

void RichHtmlView::changeEvent(QEvent* event)
{
    // The base class goes first because it hands the new font to the document, from which the copy
    // then takes it. Before the first render there is no copy to update.
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_measure) {
        m_measure->setDefaultFont(document()->defaultFont());
        m_measuredWidth = -1;
        updateGeometry();
    }
}

void RichHtmlView::setAutoHeight(bool on)
{
    m_autoHeight = on;
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Minimum lets a layout stretch the view but not press it below its hint, which would cut text
    // that has no scroll bar.
    QSizePolicy sp(QSizePolicy::Preferred, on ? QSizePolicy::Minimum : QSizePolicy::Expanding);
    sp.setHeightForWidth(on);
    setSizePolicy(sp);
    updateGeometry();
}

bool RichHtmlView::hasHeightForWidth() const
{
    return m_autoHeight;
}

int RichHtmlView::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins() + viewportMargins();
    // With margins of 10 on both sides a width of 300 measures the text at 280. The lower bound of
    // 1 matters because a text width of -1 tells a document not to wrap at all.
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    if (textWidth != m_measuredWidth) {
        QTextDocument* doc = m_measure ? m_measure.get() : document();
        doc->setTextWidth(textWidth);
        m_measuredWidth = textWidth;
        // A text of absurd margins may be taller than an int holds.
        m_measuredHeight = int(std::min(std::ceil(doc->size().height()), qreal(std::numeric_limits<int>::max()) / 4));
    }
    return m_measuredHeight + margins.top() + margins.bottom();
}

QSize RichHtmlView::sizeHint() const
{
    const QSize hint = QTextBrowser::sizeHint();
    if (!m_autoHeight)
        return hint;
    return { hint.width(), heightForWidth(width() > 0 ? width() : hint.width()) };
}

QSize RichHtmlView::minimumSizeHint() const
{
    const QSize hint = QTextBrowser::minimumSizeHint();
    if (!m_autoHeight)
        return hint;
    // The minimum height equals the hinted one in auto height, so the whole text stays visible.
    return { hint.width(), heightForWidth(width() > 0 ? width() : hint.width()) };
}

}
