#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

#include "platform/widgets/html_css.h"

namespace platform {

// Rewrites HTML so that Qt's rich-text engine (QTextDocument) shows it as a browser would with the
// given style table: list numbers are written into the text with a hanging indent (including
// leading-zero and hierarchical numbering, which Qt lacks), every block gets explicit font,
// margin and line-height values, and vertical margins collapse as in CSS (Qt adds them up).
// <head>, <style> and <script> are always left out.
//
//   HtmlPrepass::Options options;
//   options.styleSheet.add(u"p"_s, u"font-size: 32px; margin: 0 0 12px 0; line-height: 1.6"_s)
//       .add(u"ol > li"_s, u"margin: 0 0 8px 0; padding-left: 8px"_s)
//       .add(u"ol.numbered"_s, u"list-style-type: decimal-leading-zero"_s);
//   options.allowedTags = HtmlPrepass::knownTags(); // drop unknown elements with their content
//   view->setPrepassOptions(options); // RichHtmlView
class HtmlPrepass {
public:
    struct Options {
        HtmlStyleSheet styleSheet;
        // The font size of the root in pixels; a "body" rule may replace it.
        qreal defaultFontSize = 16;
        // When set, an element whose tag is not listed (case-insensitive) is dropped together with
        // its content; html and body are always kept. knownTags() is the list a plain HTML renderer
        // understands.
        std::optional<QStringList> allowedTags;
    };

    static QString process(QStringView html, const Options& options);
    // The standard tags this pre-pass renders.
    static QStringList knownTags();
};

}
