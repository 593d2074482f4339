/*
 * Shows the questions of one workshop assignment, collects the answers and submits them. The view
 * listens to two providers: the content provider leads to refresh(), which rebuilds the page when
 * the loading state changes, and the quiz provider only to updateSubmitButton(), so a submission
 * leaves the answer controls alone. Each control reports to setAnswer(), which stores the text in
 * m_answers and shows it again through the callbacks in m_controls. The attempts left, read from
 * the loaded assignment, decide whether answers can be changed and sent. After an accepted
 * submission the view leaves the navigator.
 */
#include "presentation/screens/career/workshop_questions_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/quiz_submission_provider.h"
#include "app/providers/workshop_content_provider.h"
#include "platform/ui/choice_list_style.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kAmber = QColor(0xF5, 0x9E, 0x0B);

// Both lookups are made on each call instead of being stored, so the view does not hold on to a
// provider between events.
WorkshopContentProvider& content()
{
    return AppProvider::registry().of<WorkshopContentProvider>();
}

QuizSubmissionProvider& quiz()
{
    return AppProvider::registry().of<QuizSubmissionProvider>();
}

// The no-attempts dialog: amber warning, the limit explained, and OK.
class NoAttemptsDialog final : public QWidget {
public:
    NoAttemptsDialog()
    {
        setObjectName(u"noAttemptsDialog"_s);
        // The window has no background of its own, so the corners outside the rounded card painted
        // below stay clear.
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedWidth(420);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 22, 24, 14);
        column->setSpacing(14);
        auto* title = new QHBoxLayout;
        title->setSpacing(10);
        title->addWidget(iconLabel(platform::MaterialIcons::warning, 26, kAmber, this));
        QLabel* text = careerLabel(u"No Attempts Remaining"_s, 44, 700, CareerColors::ink, this, true);
        text->setObjectName(u"noAttemptsTitle"_s);
        title->addWidget(text, 1);
        column->addLayout(title);
        QLabel* body = careerLabel(u"You have reached the maximum attempt limit for this workshop assignment. You "
                                   "cannot submit any more responses."_s,
            34, 400, CareerColors::ink, this, true);
        body->setObjectName(u"noAttemptsText"_s);
        column->addWidget(body);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* ok = new QPushButton(u"OK"_s, this);
        ok->setObjectName(u"noAttemptsOk"_s);
        ok->setCursor(Qt::PointingHandCursor);
        ok->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: none; padding: 8px 16px;"
                          " font-family: Inter; font-weight: 700; }"
                          " QPushButton:hover { background: %2; border-radius: 6px; }"_s.arg(
                              AppColors::primaryColor.name(), CareerColors::chipGrey.name()));
        // The overlay is looked up on the click, because the widget has no parent yet while its
        // constructor runs. Outside an overlay the button does nothing.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
                overlay->dismiss();
        });
        actions->addWidget(ok);
        column->addLayout(actions);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// Grey is for the case without attempts. The hover colour is derived from the base colour, so the
// two stay matched.
void styleSubmit(QPushButton* button, bool grey)
{
    const QColor colour = grey ? CareerColors::disabledGrey : AppColors::primaryColor;
    button->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " font-family: Inter; font-weight: 700; font-size: 15px; }"
                          " QPushButton:hover { background: %2; }"_s.arg(colour.name(), colour.darker(110).name()));
}

}

// Builds the fixed frame, an app bar over an empty m_body, and leaves the changing part to
// refresh(). The signals are connected before the fetch is asked for, so its notifications reach
// the view.
WorkshopQuestionsView::WorkshopQuestionsView(QString title, QString type, QString workshopId, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_type(std::move(type))
    , m_workshopId(std::move(workshopId))
{
    setObjectName(u"workshopQuestionsView"_s);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, CareerColors::pageBackground);
    setPalette(background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new GlobalAppBar(m_title, {}, {}, this);
    bar->setObjectName(u"questionsAppBar"_s);
    bar->setBackground(Qt::white);
    column->addWidget(bar);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);

    connect(&content(), &platform::ChangeNotifier::changed, this, &WorkshopQuestionsView::refresh);
    connect(&quiz(), &platform::ChangeNotifier::changed, this, &WorkshopQuestionsView::updateSubmitButton);
    // Shows the provider's present state straight away, which may already be a loaded assignment.
    refresh();
    // After the first frame; the sheet asked for the same test already, so this joins that request.
    QTimer::singleShot(0, this, [this] { content().fetchWorkshopQuestions(m_title, m_type, m_workshopId); });
}

// False also while no assignment is loaded, so callers need no separate test for that.
bool WorkshopQuestionsView::attemptsRemain() const
{
    const std::optional<WorkshopQuestionsData>& assignment = content().questionsData();
    return assignment && assignment->hasAttemptsLeft();
}

void WorkshopQuestionsView::refresh()
{
    const WorkshopContentProvider& provider = content();
    // The provider also tells of the workshop list: the questions are built again only when
    // their own state changed, so that an answer being typed stays.
    const auto state
        = std::tuple { provider.isQuestionsLoading(), provider.questionsError(), provider.questionsData().has_value() };
    if (m_shown == state)
        return;
    // Stored before the rebuild, so a notification that arrives with the same state afterwards is
    // recognised and ignored.
    m_shown = state;
    build();
}

// Replaces the body with one of four contents: a spinner, an error, a "no questions" text or the
// question page. The tests run in that order and return early, so the page code below can rely on
// a loaded assignment with at least one question.
void WorkshopQuestionsView::build()
{
    clearLayout(m_body);
    // The old button and controls go with the cleared body, so the pointer and the callbacks to
    // them must go too; setAnswer() and updateSubmitButton() would otherwise reach removed
    // widgets. m_answers is kept, and the new controls start from it.
    m_submit = nullptr;
    m_controls.clear();
    const WorkshopContentProvider& provider = content();
    // Stretches on all four sides keep the widget in the middle of the body at its own size.
    const auto centred = [this](QWidget* widget) {
        m_body->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(widget);
        row->addStretch(1);
        m_body->addLayout(row);
        m_body->addStretch(1);
    };
    if (provider.isQuestionsLoading()) {
        auto* spin = new platform::CircularProgressIndicator(CareerColors::teal, this);
        spin->setObjectName(u"questionsLoading"_s);
        centred(spin);
        return;
    }
    if (!provider.questionsError().isEmpty()) {
        QLabel* error = careerLabel(provider.questionsError(), 34, 500, CareerColors::eventRed, this, true);
        error->setObjectName(u"questionsError"_s);
        error->setAlignment(Qt::AlignCenter);
        error->setContentsMargins(24, 0, 24, 0);
        centred(error);
        return;
    }
    const std::optional<WorkshopQuestionsData>& assignment = provider.questionsData();
    if (!assignment || assignment->questions().isEmpty()) {
        QLabel* none
            = careerLabel(u"No questions available for this assignment."_s, 34, 500, CareerColors::grey, this, true);
        none->setObjectName(u"noQuestionsText"_s);
        none->setAlignment(Qt::AlignCenter);
        centred(none);
        return;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"questionsScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    // The page fills its own background, so it takes the view's palette to show the same page
    // colour inside the scroll area.
    page->setPalette(palette());
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    QWidget* header = whiteCard(page, 12);
    header->setObjectName(u"questionsHeader"_s);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 18, 20, 18);
    headerColumn->setSpacing(10);
    QLabel* workshopTitle = careerLabel(assignment->workshopTitle(), 44, 700, CareerColors::ink, header, true);
    workshopTitle->setObjectName(u"questionsWorkshopTitle"_s);
    headerColumn->addWidget(workshopTitle);
    QLabel* instruction
        = careerLabel(u"Instruction: "_s + assignment->instruction(), 32, 400, CareerColors::grey, header, true);
    instruction->setObjectName(u"questionsInstruction"_s);
    headerColumn->addWidget(instruction);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Each tuple holds the object name, the caption and the count, so a chip reads for example
    // "Total: 3".
    for (const auto& [name, label, value] : { std::tuple { u"totalChip"_s, u"Total: "_s, assignment->totalAttempts() },
             std::tuple { u"usedChip"_s, u"Used: "_s, assignment->usedAttempts() },
             std::tuple { u"remainingChip"_s, u"Remaining: "_s, assignment->remainingAttempts() } }) {
        QLabel* counter = buildChip(label + QString::number(value), header);
        counter->setObjectName(name);
        chips->addWidget(counter);
    }
    chips->addStretch(1);
    headerColumn->addLayout(chips);
    column->addWidget(header);

    QLabel* heading = careerLabel(u"Questions"_s, 40, 700, CareerColors::ink, page);
    heading->setObjectName(u"questionsHeading"_s);
    column->addWidget(heading);
    // Without attempts the questions are still listed, but each card gets a disabled input.
    const bool enabled = assignment->hasAttemptsLeft();
    for (int i = 0; i < assignment->questions().size(); ++i)
        column->addWidget(buildQuestionCard(i + 1, assignment->questions().at(i), enabled));

    // Created without text or colour; updateSubmitButton() below sets both and needs m_submit to
    // be assigned first. The button stays enabled in all states, and onSubmitPressed() decides
    // what a click does.
    m_submit = new QPushButton(page);
    m_submit->setObjectName(u"submitAnswers"_s);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setFixedHeight(48);
    m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_submit, &QPushButton::clicked, this, &WorkshopQuestionsView::onSubmitPressed);
    column->addWidget(m_submit);
    column->addStretch(1);
    scroll->setWidget(page);
    m_body->addWidget(scroll);
    updateSubmitButton();

    // Opens by itself once in the life of the view, even if the page is built again. The timer
    // puts it off until control is back in the event loop, so the dialog does not open in the
    // middle of a build.
    if (!enabled && !m_noAttemptsDialogShown) {
        m_noAttemptsDialogShown = true;
        QTimer::singleShot(0, this, &WorkshopQuestionsView::showNoAttemptsDialog);
    }
}

QLabel* WorkshopQuestionsView::buildChip(const QString& text, QWidget* parent)
{
    QLabel* label = careerLabel(text, 30, 600, CareerColors::ink, parent);
    label->setStyleSheet(
        u"QLabel { background: %1; border-radius: 10px; padding: 4px 12px; }"_s.arg(CareerColors::chipGrey.name()));
    // Maximum keeps the chip no wider than its text needs; the stretch after the chips takes the
    // rest of the row.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// The number is for display and counts from 1. The card starts without a parent and gets one when
// build() adds it to the page's layout.
QWidget* WorkshopQuestionsView::buildQuestionCard(int number, const QuestionItem& question, bool enabled)
{
    QWidget* card = whiteCard(nullptr, 12);
    card->setObjectName(u"questionCard"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    QLabel* numberLabel = careerLabel(u"Question "_s + QString::number(number), 32, 700, CareerColors::teal, card);
    numberLabel->setObjectName(u"questionNumber"_s);
    top->addWidget(numberLabel);
    top->addStretch(1);
    QLabel* kind = chip(question.quesType().toUpper(), CareerColors::chipGrey, CareerColors::grey, card);
    kind->setObjectName(u"questionKind"_s);
    // A question of no stated kind is answered in words: an empty chip would say nothing.
    kind->setVisible(!question.quesType().isEmpty());
    top->addWidget(kind);
    column->addLayout(top);
    QLabel* title = careerLabel(question.title(), 36, 600, CareerColors::ink, card, true);
    title->setObjectName(u"questionTitle"_s);
    column->addWidget(title);
    column->addWidget(buildQuestionInputWidget(question, enabled, card));
    return card;
}

// Each kind of input follows the same pattern: build the control, fill it from the stored answer,
// send the user's changes to setAnswer(), and register a callback that shows a given answer. A new
// kind must do all four, or its answers are lost on a rebuild or differ between questions of the
// same id.
QWidget* WorkshopQuestionsView::buildQuestionInputWidget(const QuestionItem& question, bool enabled, QWidget* parent)
{
    const QString& id = question.id(); // copied into the handlers below
    // Empty when nothing was answered yet, which is not the same as an answer with an empty text.
    const std::optional<QString> stored = m_answers.value(id);
    QWidget* control = nullptr;
    switch (question.input()) {
    case QuestionItem::Input::Choice: {
        auto* box = new QWidget(parent);
        box->setObjectName(u"choiceAnswer"_s);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        // Not exclusive: a radio is on exactly when the answer is its text, which setAnswer keeps.
        QList<QRadioButton*> radios;
        for (const QString& option : question.options()) {
            auto* radio = new QRadioButton(option, box);
            radio->setObjectName(u"answerOption"_s);
            radio->setAutoExclusive(false);
            radio->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // Compares an optional with a text: with no stored answer no radio is on, not even one
            // whose option is empty.
            radio->setChecked(stored == option);
            radio->setStyleSheet(u"QRadioButton { font-family: Inter; font-size: 14px; padding: 6px 4px; color: %1; }"
                                 " QRadioButton:disabled { color: %2; }"_s.arg(
                                     CareerColors::ink.name(), CareerColors::disabledGrey.name()));
            // clicked comes from the user and not from setChecked(). A second click on a chosen
            // option switches its radio off, and the callback run by setAnswer() switches it on
            // again.
            connect(radio, &QRadioButton::clicked, this, [this, id, option] { setAnswer(id, option); });
            rows->addWidget(radio);
            radios << radio;
        }
        // The callback owns a copy of the list of radios and compares by text, so exactly the
        // radios whose text equals the answer are on.
        m_controls.append({ id, [radios](const QString& answer) {
                               for (QRadioButton* radio : radios) {
                                   const QSignalBlocker block(radio);
                                   radio->setChecked(radio->text() == answer);
                               }
                           } });
        control = box;
        break;
    }
    case QuestionItem::Input::DropDown: {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(u"dropDownAnswer"_s);
        combo->addItems(question.options());
        combo->setPlaceholderText(u"Select an option"_s);
        // -1 selects nothing and shows the placeholder. It results from a missing answer and also
        // from a stored one that is not among the options.
        combo->setCurrentIndex(stored ? int(question.options().indexOf(*stored)) : -1);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        combo->setMinimumHeight(40);
        // On the light page in both themes.
        platform::styleChoiceList(combo, platform::ChoiceListColours::light(), 8,
            u"QComboBox { background: white; border: 1px solid #C4C8CD; border-radius: 8px; padding: 4px 10px; }"_s);
        // textActivated is sent for a choice by the user only, so setting the index from code does
        // not come back as an answer.
        connect(combo, &QComboBox::textActivated, this, [this, id](const QString& text) { setAnswer(id, text); });
        m_controls.append({ id, [combo](const QString& answer) {
                               const QSignalBlocker block(combo);
                               // findText() returns -1 for an unknown text, which clears the
                               // selection.
                               combo->setCurrentIndex(combo->findText(answer));
                           } });
        control = combo;
        break;
    }
    case QuestionItem::Input::Text: {
        auto* field = new QPlainTextEdit(parent);
        field->setObjectName(u"textAnswer"_s);
        field->setPlaceholderText(enabled ? u"Type your answer here..."_s : u"No remaining attempts left."_s);
        // Filled before textChanged is connected, so restoring an answer does not count as typing.
        field->setPlainText(stored.value_or(QString()));
        // Tab moves on to the next control instead of putting a tab into the answer.
        field->setTabChangesFocus(true);
        const QFontMetrics metrics(field->font());
        // Room for three lines plus the document's margin above and below and 8 extra: with a line
        // spacing of 17 and a margin of 4 that is 51 + 8 + 8 = 67.
        field->setFixedHeight(metrics.lineSpacing() * 3 + 2 * int(field->document()->documentMargin()) + 8);
        // Its colour in its own style sheet, whatever the theme's text colour is.
        field->setStyleSheet(
            u"QPlainTextEdit { background: white; color: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
                CareerColors::ink.name(), CareerColors::border.name()));
        // Unlike the signals of the other two inputs, textChanged is also sent for changes made by
        // code, which is why the callback below blocks signals.
        connect(field, &QPlainTextEdit::textChanged, this, [this, id, field] { setAnswer(id, field->toPlainText()); });
        m_controls.append({ id, [field](const QString& answer) {
                               // The field being typed in already has the text. Setting it again
                               // would move the cursor to the start and drop the undo history at
                               // every key.
                               if (field->toPlainText() == answer)
                                   return;
                               // Without the blocker the new text would call setAnswer() again
                               // from within setAnswer().
                               const QSignalBlocker block(field);
                               field->setPlainText(answer);
                           } });
        control = field;
        break;
    }
    }
    if (!enabled) {
        control->setEnabled(false);
        // Mouse events over a disabled control pass to the card behind it.
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return control;
}

// The one place where answers change. The order matters: the answer is stored first, then shown in
// the controls, and the button comes last because its text depends on what is stored. Without
// attempts left nothing is stored.
void WorkshopQuestionsView::setAnswer(const QString& questionId, const QString& answer)
{
    if (!attemptsRemain())
        return;
    m_answers.set(questionId, answer);
    // Questions of the same id share their answer: every control of it shows it.
    for (const auto& [id, show] : std::as_const(m_controls))
        if (id == questionId)
            show(answer);
    updateSubmitButton();
}

// An answer of blanks only counts as missing: "  " is trimmed to an empty text. Questions sharing
// an id are all satisfied by one answer. Without a loaded question the result is false, so an
// empty assignment cannot be submitted.
bool WorkshopQuestionsView::areAllQuestionsAttempted() const
{
    const std::optional<WorkshopQuestionsData>& assignment = content().questionsData();
    if (!assignment || assignment->questions().isEmpty())
        return false;
    for (const QuestionItem& question : assignment->questions()) {
        const std::optional<QString> answer = m_answers.value(question.id());
        if (!answer || answer->trimmed().isEmpty())
            return false;
    }
    return true;
}

// Sets the button's text and colour from scratch, so it can be called in any state and repeatedly.
// It runs after a build, after each answer and at each notification of the quiz provider.
void WorkshopQuestionsView::updateSubmitButton()
{
    // There is no button while the body shows a spinner, an error or the "no questions" text.
    if (!m_submit)
        return;
    // Takes away the spinner of an earlier call; otherwise it would stay on the button beside the
    // new text.
    for (auto* spin : m_submit->findChildren<platform::CircularProgressIndicator*>())
        spin->deleteLater();
    // Deleted at once, not later: a widget can have only one layout, and the new one below is not
    // installed while the old one exists. Deleting a null layout does nothing.
    delete m_submit->layout();
    const bool remain = attemptsRemain();
    // Tested first, so a running submission shows the spinner whatever the attempts and answers
    // say.
    if (quiz().isSubmitting()) {
        m_submit->setText(QString());
        styleSubmit(m_submit, false);
        auto* inner = new QHBoxLayout(m_submit);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* spin = new platform::CircularProgressIndicator(Qt::white, m_submit);
        spin->setObjectName(u"submitSpinner"_s);
        spin->setStrokeWidth(2);
        spin->setFixedSize(20, 20);
        inner->addWidget(spin, 0, Qt::AlignCenter);
        return;
    }
    if (!remain) {
        m_submit->setText(u"No Attempts Left"_s);
        styleSubmit(m_submit, true);
    } else if (!areAllQuestionsAttempted()) {
        m_submit->setText(u"Please answer all questions"_s);
        // Keeps the normal colour although a click does nothing yet; the text tells the student
        // what is still to do.
        styleSubmit(m_submit, false);
    } else {
        m_submit->setText(u"Submit Answers"_s);
        styleSubmit(m_submit, false);
    }
}

// Without attempts a click explains why by opening the dialog again. During a submission or with
// answers missing it does nothing; as the button is not disabled, this test is what stops a second
// submission.
void WorkshopQuestionsView::onSubmitPressed()
{
    const bool remain = attemptsRemain();
    if (!remain) {
        showNoAttemptsDialog();
        return;
    }
    if (quiz().isSubmitting() || !areAllQuestionsAttempted())
        return;
    // The returned task is not kept: QCoro runs the coroutine on without it.
    handleAnswerSubmission();
}

// Used for the automatic dialog and for clicks on the button. A click beside the dialog does not
// close it.
void WorkshopQuestionsView::showNoAttemptsDialog()
{
    platform::DialogOptions options;
    options.name = u"noAttemptsDialog"_s;
    options.barrierDismissible = false;
    options.transition = platform::DialogTransition::Scale;
    options.margin = 24;
    std::function<QWidget*()> build = [] { return new NoAttemptsDialog; };
    platform::showDialog(this, std::move(build), options); // ends when it closes; nothing to wait for
}

// Submits the answers and, once they are accepted, confirms and leaves the page. Everything after
// the co_await may run when the view or the provider is gone, so both are held by QPointer and
// tested first.
QCoro::Task<> WorkshopQuestionsView::handleAnswerSubmission()
{
    QPointer self(this);
    // The submission's waiters resume after it has ended, when a reset may have taken the provider.
    QPointer<QuizSubmissionProvider> provider(&quiz());
    QCoro::Task<bool> sending = provider->submitQuizAnswers(m_title, m_type, m_answers, m_workshopId);
    const bool accepted = co_await std::move(sending);
    if (!self || !provider)
        co_return;
    if (!accepted) {
        // The page and its answers stay for another try.
        if (!provider->failureMessage().isEmpty())
            CustomScaffoldWidget::buildErrorSnackbar(this, provider->failureMessage());
        co_return;
    }
    platform::SnackBarOptions done;
    done.message = u"Answers submitted successfully!"_s;
    done.background = CareerColors::green;
    done.durationMs = 2000;
    // Shown on the window and not on this view, which is about to be removed.
    platform::SnackBar::show(window(), done);
    // Asks for the workshop data again, since the submission may have changed what it reports.
    content().fetchWorkshopData();
    platform::Navigator* nav = platform::Navigator::of(this);
    platform::Route* route = nav ? nav->routeOf(this) : nullptr;
    // Outside a navigator, or without a route for this view, there is nothing to close and the
    // page stays.
    if (!route)
        co_return;
    // Another route may have been opened on top during the wait. pop() would then close that one,
    // so this view's route is taken out from below instead.
    if (nav->isCurrent(route))
        nav->pop();
    else
        nav->removeRoute(route);
}
