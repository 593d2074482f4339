#pragma once

#include <QTextBrowser>
#include <QUrl>

#include "platform/widgets/html_prepass.h"

#include <memory>

class QTextDocument;

namespace platform {

// Read-only rich text from HTML, rendered through HtmlPrepass so that the style table, list
// numbering and margins come out as a browser would show them. Text can be selected and copied;
// a click on a link emits linkActivated() and opens nothing.
//
// By default the view scrolls its text itself. With autoHeight on it has no scroll bars and is as
// tall as its text at its width (height-for-width), for use inside a scroll area or a card.
class RichHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit RichHtmlView(QWidget* parent = nullptr);
    ~RichHtmlView() override;

    // The style table, root font size and tag filter that setContent() applies.
    void setPrepassOptions(const HtmlPrepass::Options& options);
    const HtmlPrepass::Options& prepassOptions() const { return m_options; }

    // Shows `html` after the pre-pass.
    void setContent(const QString& html);
    QString content() const { return m_source; }

    void setAutoHeight(bool on);
    bool autoHeight() const { return m_autoHeight; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QUrl& url);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    HtmlPrepass::Options m_options;
    QString m_source;
    bool m_autoHeight = false;
    // A copy of the document for measuring heights at widths other than the current one.
    std::unique_ptr<QTextDocument> m_measure;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};

}
