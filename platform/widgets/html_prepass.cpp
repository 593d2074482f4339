/*
 * Turns HTML into rewritten HTML in a fixed order: parse into a tree, drop elements, wrap what is
 * left in a body, then style and lay it out.
 */
#include "platform/widgets/html_prepass.h"

#include "platform/widgets/html_layout.h"
#include "platform/widgets/html_tree.h"

namespace platform {

QString HtmlPrepass::process(QStringView html, const Options& options)
{
    std::unique_ptr<html::Node> root = html::parseHtml(html);
    std::optional<QSet<QString>> allowed;
    if (options.allowedTags) {
        allowed.emplace();
        for (const QString& t : *options.allowedTags)
            allowed->insert(t.toLower());
    }
    html::dropElements(*root, allowed);
    html::ensureBody(*root);
    // Styler keeps only a reference to the sheet, so options must outlive it.
    const html::Styler styler(options.styleSheet);
    return html::layOut(*root, styler, options.defaultFontSize);
}

QStringList HtmlPrepass::knownTags()
{
    QStringList tags = html::inlineTags();
    for (const QString& t : html::blockTags())
        tags << t;
    tags.sort();
    return tags;
}

}
