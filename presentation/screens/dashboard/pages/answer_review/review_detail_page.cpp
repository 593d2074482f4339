/*
 * Lays out one review as a scrolling column: a progress line, two collapsible sections and a
 * feedback card. All of it is filled once in the constructor from the review passed in, with no
 * provider and no later refresh, so a changed review needs a new page. After that only the copy
 * button and a change of screen scale do any work here. The page keeps its own copy of the review
 * for the copy button.
 */
#include "presentation/screens/dashboard/pages/answer_review/review_detail_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/collapsible_section.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_progress_line.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;
using platform::MaterialColors::blue;
using platform::MaterialColors::grey;

namespace {

// Limits the column only; the scroll area still spans the window, and the layout centres the
// column in any extra width.
constexpr int kMaxWidth = 1000;

}

ReviewDetailPage::ReviewDetailPage(const AnswerReviewListModel& review, QWidget* parent)
    : QWidget(parent)
    , m_review(review)
{
    setObjectName(u"reviewDetailPage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, grey.shade(100));
    setPalette(pal);

    auto* bar = new GlobalAppBar(u"Evaluation Details"_s);
    bar->setBackground(Qt::white);

    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(16, 8, 16, 24);
    auto* columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    centring->addWidget(columnWidget, 1);

    m_progress = new ReviewProgressLine(review.isChecked(), columnWidget);
    column->addWidget(m_progress);
    // A missing question becomes an empty string, so the section is still there with its heading.
    // The empty braces are the copy callback, and without one the section makes no copy button.
    m_question = new CollapsibleSection(u"HOMEWORK / QUESTION"_s, platform::MaterialIcons::helpOutline,
        review.nameHomewrk().value_or(QString()), {}, columnWidget);
    m_question->setObjectName(u"questionSection"_s);
    column->addWidget(m_question);
    // The callback takes no text: copySubmission() reads the review kept by the page.
    m_submission = new CollapsibleSection(
        u"YOUR SUBMISSION"_s, platform::MaterialIcons::editNote, review.des().value_or(QString()),
        [this] { copySubmission(); }, columnWidget);
    m_submission->setObjectName(u"submissionSection"_s);
    column->addWidget(m_submission);

    auto* feedbackHeading = new QLabel(u"INSTRUCTOR'S FEEDBACK"_s, columnWidget);
    feedbackHeading->setObjectName(u"feedbackHeading"_s);
    platform::applyScaledStyle(feedbackHeading, [] {
        platform::TextStyle style = CustomTextWidget::bodyTextBold(grey.shade(800), 8);
        style.weight = 900;
        return style;
    });
    column->addWidget(feedbackHeading);

    // Decides the colours of the card only. The text in it depends on whether a teacher's comment
    // is present.
    const bool checked = review.isChecked();
    m_feedbackCard = new QWidget(columnWidget);
    m_feedbackCard->setObjectName(u"feedbackCard"_s);
    // Makes Qt paint the style sheet's background and border on this bare QWidget.
    m_feedbackCard->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name because QLabel is a QWidget too: a plain QWidget rule
    // would also draw a border around the text inside. A checked review gets blue shades 50 and
    // 400, a pending one grey 200 and 300.
    m_feedbackCard->setStyleSheet(
        u"QWidget#feedbackCard { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
            checked ? blue.shade(50).name() : grey.shade(200).name(),
            checked ? blue.shade(400).name() : grey.shade(300).name()));
    auto* feedbackLayout = new QVBoxLayout(m_feedbackCard);
    feedbackLayout->setContentsMargins(16, 16, 16, 16);
    const std::optional<QString>& comment = review.teacherCmnt();
    m_feedback = new QLabel(comment ? *comment : u"Teacher is still evaluating..."_s, m_feedbackCard);
    m_feedback->setObjectName(u"feedbackText"_s);
    m_feedback->setWordWrap(true);
    // Shows the comment exactly as written: "<b>good</b>" appears with its tags instead of turning
    // bold.
    m_feedback->setTextFormat(Qt::PlainText);
    m_feedback->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Italic goes onto the font that applyTo() leaves on the label, so it has to come second. The
    // whole step is repeated when the screen scale changes, which keeps the new size and the slant
    // together.
    const auto styleFeedback = [this] {
        CustomTextWidget::bodyTextNormal(grey.shade(900), 9).applyTo(m_feedback);
        QFont italic = m_feedback->font();
        italic.setItalic(true);
        m_feedback->setFont(italic);
    };
    styleFeedback();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, m_feedback, styleFeedback);
    feedbackLayout->addWidget(m_feedback);
    column->addWidget(m_feedbackCard);
    // The content is resized to fill the viewport, so on a tall window this stretch takes the
    // spare height and the sections above keep theirs.
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"reviewDetailScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(scroll, 1);
}

// Copies from the stored review and not from the section's widget, so the whole answer is copied
// even while the section is collapsed.
void ReviewDetailPage::copySubmission()
{
    QGuiApplication::clipboard()->setText(m_review.des().value_or(QString()));
    platform::SnackBarOptions options;
    options.message = u"Copied to clipboard"_s;
    options.durationMs = 4000;
    platform::SnackBar::show(this, options);
}
