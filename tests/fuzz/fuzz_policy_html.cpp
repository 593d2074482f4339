// The HTML pre-pass of the policy texts and the text dialog, with their style tables: the input is
// the HTML (style attributes and classes included).
#include <QRegularExpression>

#include "fuzz_target.h"
#include "platform/widgets/html_prepass.h"
#include "presentation/screens/code_of_conduct/policy_page.h"

using namespace Qt::StringLiterals;

namespace {

platform::HtmlPrepass::Options optionsFor(unsigned char choice)
{
    switch (choice % 3) {
    case 0:
        return PolicyPage::styleOptions(1280, 0.4);
    case 1:
        return PolicyPage::styleOptions(400, 1.0);
    default: {
        // The text dialog's kind: unknown elements dropped with their content.
        platform::HtmlPrepass::Options options = PolicyPage::styleOptions(800, 0.4);
        options.allowedTags = platform::HtmlPrepass::knownTags();
        return options;
    }
    }
}

// The output is one document whose elements all close, in the order they opened: whatever the
// input, nothing of it may end an element of the pre-pass or open one that stays open.
void checkBalanced(const QString& html)
{
    // Element names as the HTML reader takes them: a letter, then letters, digits, "-", "_" and ":"
    // (lower-cased, which may add a mark).
    static const QRegularExpression tag(uR"(<(/?)(\p{L}[\p{L}\p{M}\p{N}_:-]*)(?=[\s/>])[^<>]*?(/?)>|<|>)"_s);
    static const QStringList voids { u"br"_s, u"hr"_s, u"img"_s, u"col"_s, u"area"_s, u"embed"_s, u"input"_s,
        u"source"_s, u"track"_s, u"wbr"_s, u"link"_s, u"meta"_s, u"base"_s };
    QStringList open;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        FUZZ_CHECK(!m.captured(2).isEmpty(),
            u"a bare angle bracket in the output: "_s
                + html.mid(std::max<qsizetype>(0, m.capturedStart() - 30), 60).replace(u'\n', u' '));
        const QString name = m.captured(2).toLower();
        if (!m.captured(1).isEmpty()) {
            FUZZ_CHECK(!open.isEmpty() && open.last() == name,
                u"</"_s + name + u"> closes "_s + (open.isEmpty() ? u"nothing"_s : open.last()));
            open.removeLast();
        } else if (m.captured(3).isEmpty() && !voids.contains(name)) {
            open << name;
        }
    }
    FUZZ_CHECK(open.isEmpty(), u"elements left open: "_s + open.join(u' '));
}

void run(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const platform::HtmlPrepass::Options options = optionsFor(static_cast<unsigned char>(input[0]));
    const QString html = QString::fromUtf8(input.mid(1));
    const QString out = platform::HtmlPrepass::process(html, options);
    FUZZ_CHECK(out.startsWith(u"<html><body>"_s) && out.endsWith(u"</body></html>"_s), u"not one document"_s);
    checkBalanced(out);
}

}

VELMORA_FUZZ_TARGET(policy_html, nullptr, run)
