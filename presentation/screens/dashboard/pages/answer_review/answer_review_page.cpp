/*
 * Builds the form for a new review and swaps it with a spinner while the provider is loading. The
 * two text controllers belong to the page and are each handed to a field and to the submit button,
 * so both work on the same text without knowing each other. The provider is shared in the same way
 * by the page, the dropdowns and the button. Its change notifications drive refresh(), and the
 * button's results come back through a callback to showFeedback(). The controllers and the stack
 * must exist before buildForm(), which uses them.
 */
#include "presentation/screens/dashboard/pages/answer_review/answer_review_page.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/answer_review_provider.h"
#include "app/providers/app_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/text_editing_controller.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/card_painting.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/dropdown_section.h"
#include "presentation/screens/dashboard/pages/answer_review/widgets/submit_button.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

namespace {

// Not pixels: ScreenUtil::w() converts it for the current screen scale, so the limit in pixels
// changes with that scale.
constexpr double kMaxCardWidth = 1000; // width units
constexpr int kAnswerLines = 10;

// A white card with rounded corners.
class FormCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Passes the full rect because paintWhiteCard() makes the inset itself. At a height of 100 the
    // card ends at 98 and its shadow at 99.5, still inside the widget. The corners stay unpainted
    // and show the page's background.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintWhiteCard(p, QRectF(rect()), 16);
    }
};

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    platform::applyScaledStyle(label, [] { return CustomTextWidget::bodyTextBold(AppColors::blackPearl, 10); });
    return label;
}

}

AnswerReviewPage::AnswerReviewPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<AnswerReviewProvider>())
    , m_title(new platform::TextEditingController(this))
    , m_answer(new platform::TextEditingController(this))
{
    setObjectName(u"answerReviewPage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::MaterialColors::grey.shade(100));
    setPalette(pal);

    m_stack = new QStackedWidget(this);
    auto* spinnerPage = new QWidget(m_stack);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, spinnerPage);
    m_spinner->setObjectName(u"answerReviewSpinner"_s);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The wrapper is the stack's page and its layout centres the spinner, so refresh() has to
    // select the spinner's parent.
    m_stack->addWidget(spinnerPage);
    m_form = buildForm();
    m_stack->addWidget(m_form);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_stack);

    // Connected only after m_form is set, since refresh() may select it straight away.
    connect(&m_provider, &platform::ChangeNotifier::changed, this, &AnswerReviewPage::refresh);
    refresh();
    // Waits for the event loop, so the fetch starts after construction is complete. With the page
    // as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { m_provider.fetchVleInitialData(); });
}

// Builds the title bar and, in a scroll area below it, the card with the fields. It runs once;
// later switches in the stack only hide or show the result, so they do not rebuild the fields.
QWidget* AnswerReviewPage::buildForm()
{
    auto* form = new QWidget(m_stack);
    form->setObjectName(u"answerReviewForm"_s);
    auto* bar = new GlobalAppBar(u"Answer Review"_s);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(16, 16, 16, 24);
    auto* card = new FormCard(content);
    card->setObjectName(u"answerReviewCard"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);

    m_dropdowns = new DropdownSection(m_provider, card);
    column->addWidget(m_dropdowns);
    // Adds to the column's own spacing of 10, so groups stand 20 apart while a label and its field
    // stay 10 apart. The 14 above the submit button makes 24 in the same way.
    column->addSpacing(10);
    column->addWidget(fieldLabel(u"Question Title"_s, card));
    CustomTextField::Options title;
    title.hintText = u"Enter your question title..."_s;
    title.controller = m_title;
    title.color = AppColors::primaryColor;
    m_titleField = new CustomTextField(title, card);
    m_titleField->setObjectName(u"questionTitleField"_s);
    column->addWidget(m_titleField);
    column->addSpacing(10);
    column->addWidget(fieldLabel(u"Detailed Answer"_s, card));
    m_answerField = CustomTextFieldHelper::customTextField(kAnswerLines, {}, m_answer, {}, card);
    m_answerField->setObjectName(u"detailedAnswerField"_s);
    m_answerField->frame()->setHint(u"Write your detailed answer here..."_s);
    column->addWidget(m_answerField);
    column->addSpacing(14);
    // The button is given what it needs, the provider and both controllers, and reports through
    // the callback instead of calling the page directly.
    m_submit = new SubmitButton(
        m_provider, m_title, m_answer, [this](const QString& message, bool isError) { showFeedback(message, isError); },
        card);
    column->addWidget(m_submit);

    // As tall as what it holds: stretched, it would spread its fields over the window's height.
    centring->addWidget(card, 1, Qt::AlignTop);
    // Rounds to whole pixels, so a converted width of 1250.6 becomes 1251. It is called once by
    // hand because the signal only tells of later changes. The card is the connection's context,
    // so the captured pointer is not used after the card is gone.
    const auto limitWidth = [card] { card->setMaximumWidth(int(std::lround(platform::ScreenUtil::w(kMaxCardWidth)))); };
    limitWidth();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, card, limitWidth);

    auto* scroll = new QScrollArea(form);
    scroll->setObjectName(u"answerReviewScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);
    return form;
}

// A hidden form keeps its widgets and their state, so going to the spinner and back does not by
// itself lose what was typed.
void AnswerReviewPage::refresh()
{
    m_stack->setCurrentWidget(m_provider.isLoading() ? m_spinner->parentWidget() : m_form);
}

// Errors take the shared error bar and return early; the rest sets up the green one. Both are
// shown from this page.
void AnswerReviewPage::showFeedback(const QString& message, bool isError)
{
    if (isError) {
        CustomScaffoldWidget::buildErrorSnackbar(this, message);
        return;
    }
    platform::SnackBarOptions options;
    options.message = message;
    options.background = AppColors::green;
    options.textStyle.color = AppColors::white;
    options.floating = true;
    platform::SnackBar::show(this, options);
}
