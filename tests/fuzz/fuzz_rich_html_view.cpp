// The rich-text view of the policy texts: the pre-pass output laid out by Qt's text engine at the
// widths a window may have.
#include <QImage>

#include "fuzz_target.h"
#include "platform/widgets/rich_html_view.h"
#include "presentation/screens/code_of_conduct/policy_page.h"

using namespace Qt::StringLiterals;

namespace {

platform::RichHtmlView* view = nullptr;

void setUp()
{
    view = new platform::RichHtmlView;
    view->setAutoHeight(true);
    view->setPrepassOptions(PolicyPage::styleOptions(1280, 0.4));
}

void run(const QByteArray& input)
{
    const QString html = QString::fromUtf8(input);
    view->setContent(html);
    FUZZ_CHECK(view->content() == html, u"the view shows another text than it was given"_s);
    for (const int width : { 1200, 600, 120 })
        FUZZ_CHECK(view->heightForWidth(width) >= 0, u"a negative height at width "_s + QString::number(width));
    // Painted as the policy page paints it, the first screen of it.
    view->resize(600, std::clamp(view->heightForWidth(600), 1, 800));
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    static_cast<QWidget*>(view)->render(&image);
}

}

VELMORA_FUZZ_TARGET(rich_html_view, setUp, run)
