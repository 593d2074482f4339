/*
 * Runs one request form whose rows, texts and state come from the RequestFormShape it is given.
 * The constructor builds either an empty page, when no form is selected, or the form, and then
 * connects the state and the providers to refresh(), which copies their values into the widgets.
 * Input goes the other way: the rows' callbacks write into the state. The first show starts the
 * loading of the fields, sendRequest() checks and submits, and confirmLeaving() decides whether
 * the page may close. The page can be destroyed while a coroutine waits, so each keeps a QPointer
 * to it across the wait.
 */
#include "presentation/screens/dashboard/pages/requests/request_form_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/constants/app_assets.h"
#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/form_request_provider.h"
#include "app/providers/form_requests/request_form_state.h"
#include "app/routes/app_routes.h"
#include "core/utils/input_sanitizer.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/screens/dashboard/pages/requests/widgets/attachment_field.h"
#include "presentation/screens/dashboard/pages/requests/widgets/date_picker_box.h"
#include "presentation/screens/dashboard/pages/requests/widgets/field_label.h"
#include "presentation/screens/dashboard/pages/requests/widgets/form_dropdown.h"
#include "presentation/screens/dashboard/pages/requests/widgets/form_text_field.h"
#include "presentation/screens/dashboard/pages/requests/widgets/leave_date_range.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/elevated_card.h"
#include "presentation/widgets/exit_on_back.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

// Also passed to the input filter as the field's label, both while typing and on sending, so the
// two checks give the same message.
const QString kReasonLabel = u"Reason"_s;
const QString kReasonHint = u"Please specify a reason"_s;
const QString kAttachmentHint = u"Please select file"_s;
const QString kUnreadableFileText = u"The file could not be read."_s;

// A spinner of the primary colour, centred in a widget of its own.
QWidget* centredSpinner(const QString& name, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(name);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new platform::CircularProgressIndicator(AppColors::primaryColor, holder);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return holder;
}

void setCreamBackground(QWidget* page)
{
    // A plain child widget does not paint its palette's window colour unless this is set.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, AppColors::creamColor);
    page->setPalette(palette);
}

}

// m_state points at the object form.state() returns, which the page does not own and which must
// outlive it.
RequestFormPage::RequestFormPage(const RequestFormShape& form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_state(&form.state())
{
    setObjectName(form.pageName);
    setCreamBackground(this);
    platform::ProviderRegistry& registry = AppProvider::registry();
    m_forms = &registry.of<FormRequestProvider>();
    // m_picker stays null for a form without an attachment, which is why later uses test it or
    // rely on the form having one.
    if (form.hasAttachment())
        m_picker = &registry.of<FilePickerProvider>();
    // Decided once. A page built without a form connects nothing and asks nothing on leaving, and
    // it stays empty even if a form is selected later.
    m_hasForm = m_forms->selectedForm().has_value();
    if (!m_hasForm) {
        buildEmptyPage();
        return;
    }
    buildForm();
    QPointer<RequestFormPage> self(this);
    // This lambda is not itself a coroutine; it returns the task of one. The inner lambda is a
    // coroutine and captures nothing, because captures live in the closure object, which dies at
    // the end of that statement while the task may still run. With the page gone it answers true,
    // so nothing holds the route back.
    bindWillPop(this, [self]() -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return true; }();
        return self->confirmLeaving();
    });
    connect(m_forms, &platform::ChangeNotifier::changed, this, &RequestFormPage::refresh);
    connect(m_state, &platform::ChangeNotifier::changed, this, &RequestFormPage::refresh);
    if (m_picker) {
        connect(m_picker, &platform::ChangeNotifier::changed, this, &RequestFormPage::refresh);
        // Connected only for a form with a picker, so m_picker needs no test inside. The file is
        // dropped along with the message, so the picker no longer holds one that cannot be read.
        connect(m_state, &RequestFormState::attachmentUnreadable, this, [this] {
            CustomScaffoldWidget::buildErrorSnackbar(this, kUnreadableFileText);
            m_picker->removeFile();
        });
    }
    // The signals report later changes only, so the first fill is made by hand. It has to follow
    // buildForm(), as refresh() uses m_action and m_cardBody without testing them.
    refresh();
}

// Leaves the form's widgets null. refresh(), showEvent() and sendRequest() return early on
// m_hasForm for this reason.
void RequestFormPage::buildEmptyPage()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GlobalAppBar(noFormText, {}, {}, this));
    column->addStretch(1);
    auto* text = new QLabel(noFormText, this);
    text->setObjectName(u"noFormText"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    platform::applyScaledStyle(text, [] { return CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 12); });
    column->addWidget(text);
    column->addStretch(1);
}

// Nests two stacks: m_cardBody switches the whole card between rows and spinner, and m_action, the
// last of the rows, switches only the send button. refresh() picks their pages by index, so the
// order in which pages are added matters.
void RequestFormPage::buildForm()
{
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    auto* card = new ElevatedCard(8, 5, 3, content);
    card->setObjectName(u"requestFormCard"_s);
    contentLayout->addWidget(card);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setSpacing(0);

    m_cardBody = new QStackedWidget(card);
    m_cardBody->setObjectName(u"requestFormBody"_s);
    cardLayout->addWidget(m_cardBody);
    auto* rows = new QWidget(m_cardBody);
    rows->setObjectName(u"requestFormRows"_s);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    for (const RequestFormShape::Row& row : m_form.rows)
        rowsLayout->addWidget(buildRow(row, rows));

    m_action = new QStackedWidget(rows);
    m_action->setObjectName(u"requestFormAction"_s);
    CustomMainButton::Options send;
    send.label = u"Send Request"_s;
    send.backgroundColor = AppColors::primaryColor;
    send.foregroundColor = AppColors::white;
    send.height = 50;
    send.radius = 10;
    send.onPressed = [this] { sendRequest(); };
    m_sendButton = new CustomMainButton(send, m_action);
    m_sendButton->setObjectName(u"sendRequestButton"_s);
    // A stacked widget stretches its page over its whole area; the holder takes that stretch, and
    // the button stays centred inside it.
    auto* buttonHolder = new QWidget(m_action);
    auto* buttonRow = new QHBoxLayout(buttonHolder);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_sendButton, 0, Qt::AlignCenter);
    // Index 0 is the button, index 1 the progress spinner.
    m_action->addWidget(buttonHolder);
    m_action->addWidget(centredSpinner(u"sendProgress"_s, m_action));
    rowsLayout->addWidget(m_action);

    // Index 0 is the rows, index 1 the loading spinner.
    m_cardBody->addWidget(rows);
    m_cardBody->addWidget(centredSpinner(u"formLoadingIndicator"_s, m_cardBody));

    // Runs now and again on each metrics change. It captures the layout and card pointers by
    // value, because it outlives this method.
    const auto applyMetrics = [contentLayout, card, cardLayout, rowsLayout] {
        const int margin = qRound(platform::ScreenUtil::w(16));
        const QMargins shadow = card->shadowMargins();
        // The card's own margins include room for its shadow, so that room is taken off the sides:
        // with a margin of 16 and a shadow of 5 the layout gets 11, and the visible edge still
        // lands at 16. Top and bottom keep the full margin.
        contentLayout->setContentsMargins(margin - shadow.left(), margin, margin - shadow.right(), margin);
        const int padding = qRound(platform::ScreenUtil::w(16));
        // The shadow's room is added back inside the card, so the padding counts from the visible
        // edge: 5 and 16 give 21.
        cardLayout->setContentsMargins(shadow + QMargins(padding, padding, padding, padding));
        rowsLayout->setSpacing(qRound(platform::ScreenUtil::h(16)));
    };
    applyMetrics();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, applyMetrics);

    // Dereferenced without a test, since the constructor calls this method only when a form is
    // selected. The title is not updated afterwards.
    auto* bar = new GlobalAppBar(m_forms->selectedForm()->formName);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(GlobalAppBar::scrollView(bar, content, this));
}

// Hints start hidden, and refresh() decides when they show. Plain text format keeps markup
// characters in a message as they are.
QLabel* RequestFormPage::hintLabel(const QString& objectName, QWidget* parent)
{
    auto* hint = new QLabel(parent);
    hint->setObjectName(objectName);
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    platform::applyScaledStyle(hint, [] { return CustomTextWidget::bodyTextNormal(AppColors::red, 9); });
    hint->hide();
    return hint;
}

// Builds the widgets of one row and stores those that refresh() must reach. Dropdowns gather in a
// list, so a form may have several; the other kinds have a single member each, which a second row
// of the same kind would take over. Kinds the form lacks leave their members null, and refresh()
// skips them.
QWidget* RequestFormPage::buildRow(const RequestFormShape::Row& row, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    switch (row.kind) {
    case RequestFormShape::Row::Kind::DateRange: {
        holder->setObjectName(u"dateRangeRow"_s);
        // A local copy of the pointer lets the date callbacks capture the state alone and not the
        // page.
        RequestFormState* state = m_state;
        auto* start = new DatePickerBox(
            u"Select Start Date"_s, state->startDate(), [state](const QDateTime& date) { state->setStartDate(date); });
        auto* end = new DatePickerBox(
            u"Select End Date"_s, state->endDate(), [state](const QDateTime& date) { state->setEndDate(date); });
        m_dates = new LeaveDateRange(start, end, holder);
        column->addWidget(m_dates);
        break;
    }
    case RequestFormShape::Row::Kind::Dropdown: {
        // A dropdown row must name its list; the optional is dereferenced without a test.
        const OptionListId list = *row.list;
        const QString listName = optionListName(list);
        holder->setObjectName(listName + u"DropdownRow"_s);
        FormDropdown* dropdown = buildDropdown(
            true, m_state->optionList(list).options(), [this, list](const QString& name) { choose(list, name); },
            row.label, m_state->optionList(list).selectedName());
        dropdown->setParent(holder);
        dropdown->setObjectName(listName + u"Dropdown"_s);
        column->addWidget(dropdown);
        QLabel* hint = hintLabel(listName + u"DropdownHint"_s, holder);
        column->addWidget(hint);
        // Ties the widgets to the list they show, so that refresh() can find the options, the
        // selection and the error of each row.
        m_dropdowns.append({ dropdown, hint, list, row.hint });
        break;
    }
    case RequestFormShape::Row::Kind::Reason: {
        holder->setObjectName(u"reasonRow"_s);
        QWidget* field = buildTextField(
            &m_state->reasonController(), m_form.reasonEmptyMessage, row.lines,
            [this](const QString& text) { onReasonChanged(text); }, row.label, &m_reasonField);
        field->setParent(holder);
        column->addWidget(field);
        m_reasonHint = hintLabel(u"reasonHint"_s, holder);
        column->addWidget(m_reasonHint);
        break;
    }
    case RequestFormShape::Row::Kind::CurrentPicture: {
        holder->setObjectName(u"currentPictureRow"_s);
        column->setSpacing(qRound(platform::ScreenUtil::h(8)));
        column->addWidget(new FieldLabel(u"Current Picture"_s, false, holder));
        m_picture = new platform::NetworkImage(holder);
        m_picture->setObjectName(u"currentPicture"_s);
        m_picture->setFit(platform::NetworkImage::Fit::Contain);
        m_picture->setLoadingPlaceholder(centredSpinner(u"currentPictureLoading"_s, nullptr));
        auto* fallback = new platform::SvgPicture(AppAssets::path(u"assets/svgs/profile_thumbnail.svg"_s));
        fallback->setObjectName(u"currentPictureFallback"_s);
        m_picture->setErrorPlaceholder(fallback);
        const auto size = [this, fallback] {
            // Square, and scaled by the window's height as the row is.
            const int side = qRound(platform::ScreenUtil::h(150));
            m_picture->setFixedSize(side, side);
            fallback->setBoxSize(QSizeF(side, side));
        };
        size();
        // The picture is the connection's context, so the resizing ends with it. Picture and
        // fallback are sized together and keep the same square.
        connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, m_picture, size);
        column->addWidget(m_picture, 0, Qt::AlignHCenter);
        break;
    }
    case RequestFormShape::Row::Kind::Attachment: {
        holder->setObjectName(u"attachmentRow"_s);
        // An attachment row needs a form whose hasAttachment() is true, because only then has the
        // constructor set m_picker.
        column->addWidget(buildAttachmentField(m_form.attachmentTypes, *m_picker));
        m_attachmentHint = hintLabel(u"attachmentHint"_s, holder);
        // The text is set once here; refresh() changes only the visibility.
        m_attachmentHint->setText(kAttachmentHint);
        column->addWidget(m_attachmentHint);
        break;
    }
    }
    return holder;
}

// Loading starts at the first show, not in the constructor. Qt sends a show event each time the
// page reappears, for instance after another page covered it, and m_shownOnce keeps those from
// loading again. The task is not awaited: it runs on by itself.
void RequestFormPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce || !m_hasForm)
        return;
    m_shownOnce = true;
    // Every opening loads the form's fields and lists anew.
    if (const std::optional<FormArguments>& form = m_forms->selectedForm())
        loadFields(form->formId);
}

// The id is taken by value, so the coroutine has its own copy while it waits. Only the signedOut
// result leads anywhere from here, to the login page; for the others the method simply ends.
QCoro::Task<> RequestFormPage::loadFields(QString formId)
{
    QPointer<RequestFormPage> self(this);
    QCoro::Task<FormFieldsLoad> loading = m_forms->fetchFormRequestData(std::move(formId));
    const FormFieldsLoad load = co_await std::move(loading);
    if (!self || load != FormFieldsLoad::signedOut)
        co_return;
    // The root navigator stands in when the page is not inside one.
    platform::Navigator* nav = platform::Navigator::of(this);
    if (!nav)
        nav = platform::Navigator::root();
    if (nav)
        nav->pushNamed(AppRoutes::login);
}

// Copies the current state into the widgets that exist, whichever signal called it. It reads
// everything each time, so it can be called at any moment after buildForm().
void RequestFormPage::refresh()
{
    if (!m_hasForm)
        return;
    for (const DropdownRow& row : std::as_const(m_dropdowns)) {
        const FormOptionList& list = m_state->optionList(row.list);
        row.dropdown->setOptions(list.options(), list.selectedName());
        row.hint->setText(row.hintText);
        // A row without a hint text shows no hint even when its list has an error.
        row.hint->setVisible(list.hasError() && !row.hintText.isEmpty());
    }
    if (m_dates) {
        m_dates->startBox()->setDate(m_state->startDate());
        m_dates->endBox()->setDate(m_state->endDate());
        m_dates->setTotalDays(m_state->totalDays());
        m_dates->setDateHint(m_state->dateError() ? m_state->dateErrorText() : QString());
    }
    if (m_reasonHint) {
        // The filter's message stands in place of the empty reason's hint.
        const QString text = m_reasonMessage ? *m_reasonMessage : m_state->reasonError() ? kReasonHint : QString();
        m_reasonHint->setText(text);
        m_reasonHint->setVisible(!text.isEmpty());
    }
    if (m_picture) {
        // An unchanged address is skipped, so a refresh caused by another field does not set the
        // picture's URL again. A picture still in the Empty state gets it regardless, which covers
        // a first address that is blank and so equals the initial one.
        const QUrl address(m_state->currentImage());
        if (address != m_picture->url() || m_picture->state() == platform::NetworkImage::State::Empty)
            m_picture->setUrl(address);
    }
    if (m_attachmentHint) {
        // Nothing picked and an empty path count alike as a missing file.
        const std::optional<QString> path = m_picker ? m_picker->selectedFilePath() : std::nullopt;
        m_attachmentHint->setVisible(m_state->attachmentRequired() && (!path || path->isEmpty()));
    }
    // A form without a loading flag of its own (batch change) always shows its button, and hides
    // its rows instead while the form request loads its fields or sends.
    const bool ownFlag = m_form.hasLoadingFlag;
    // At most one of the two spinners shows. With a flag of its own, a loading form gives action 1
    // and body 0; without one, a loading form provider gives action 0 and body 1.
    m_action->setCurrentIndex(ownFlag && m_state->isLoading() ? 1 : 0);
    m_cardBody->setCurrentIndex(!ownFlag && m_forms && m_forms->isLoading() ? 1 : 0);
}

// The state gets the text even when the filter objects, so it always mirrors the field. The
// message belongs to the page and no provider reports it, hence the refresh() by hand, made only
// when the message appears, changes or goes.
void RequestFormPage::onReasonChanged(const QString& text)
{
    m_state->setReason(text);
    const std::optional<QString> message = sanitizeAndValidateInput(text, kReasonLabel);
    if (message != m_reasonMessage) {
        m_reasonMessage = message;
        refresh();
    }
}

void RequestFormPage::choose(OptionListId list, const QString& name)
{
    m_state->selectOption(list, name);
}

// Follows the same two cases as refresh(). For a form without its own flag this is also true while
// the fields load, so nothing can be sent during that time.
bool RequestFormPage::isSending() const
{
    return m_state->isLoading() || (!m_form.hasLoadingFlag && m_forms && m_forms->isLoading());
}

// Runs the checks in order and stops at the first that fails: form and sending state, the reason's
// filter, the fields, the attachment, then the submission. The isSending() test keeps a second
// press from submitting twice.
QCoro::Task<> RequestFormPage::sendRequest()
{
    if (!m_hasForm || isSending() || !m_forms || !m_forms->selectedForm())
        co_return;
    // Checked afresh on the state's reason, not on the message left by the last keystroke. The
    // refresh() that follows shows the result in the row, besides the snack bar.
    m_reasonMessage = sanitizeAndValidateInput(m_state->reason(), kReasonLabel);
    refresh();
    if (m_reasonMessage) {
        CustomScaffoldWidget::buildErrorSnackbar(this, *m_reasonMessage);
        co_return;
    }
    if (!m_state->validateFields())
        co_return;
    // The file is looked at only after the fields pass. The picker is dereferenced here, so
    // attachmentRequired() may be true only for a form that has one.
    if (m_state->attachmentRequired() && !m_state->validateAttachments(*m_picker))
        co_return;

    // The form's state holds the submission and its flag, and tells this page when it ends: once
    // it is awaited nothing here touches a provider, which may be gone by then, nor the page.
    QPointer<RequestFormPage> self(this);
    // The selected form was tested at the top and nothing has been awaited since, so it can be
    // dereferenced. m_picker is null for a form without an attachment.
    QCoro::Task<FormSendOutcome> submitting = m_state->submit(this, *m_forms->selectedForm(), m_picker);
    const FormSendOutcome outcome = co_await std::move(submitting);
    // The page may be gone by now, so the guarded pointer is passed on and no member is read.
    showSendOutcome(self, outcome);
}

// Works only with the pointer it is given, which may be null, and with no member of the page.
void RequestFormPage::showSendOutcome(QPointer<RequestFormPage> page, FormSendOutcome outcome)
{
    switch (outcome) {
    case FormSendOutcome::nothingToShow:
        break;
    case FormSendOutcome::taken:
        // OK closes the form's page too: its entries are sent, and the page is empty now.
        CustomDialog::show(
            page, FormRequestProvider::successMessage, platform::AlertKind::Success,
            [page] {
                // The page is looked up again when OK is pressed, since it may have gone while the
                // dialog was open. Its route is popped only while it is the current one, so a page
                // opened above it is not closed by mistake.
                platform::Navigator* nav = page ? platform::Navigator::of(page) : nullptr;
                platform::Route* route = nav ? nav->routeOf(page) : nullptr;
                if (route && nav->isCurrent(route))
                    nav->maybePop(true);
            },
            FormRequestProvider::successTitle, false);
        break;
    // The empty callback leaves the form's page open, and nothing here clears its entries, so the
    // request can be sent again.
    case FormSendOutcome::notTaken:
        CustomDialog::show(page, FormRequestProvider::errorMessage, platform::AlertKind::Error, {},
            FormRequestProvider::errorTitle, true);
        break;
    }
}

// True lets the page close. A form without changes is not asked about but is still reset; a
// refusal keeps both the page and its entries.
QCoro::Task<bool> RequestFormPage::confirmLeaving()
{
    QPointer<RequestFormPage> self(this);
    if (m_state->isFormModified()) {
        QCoro::Task<bool> asking = showUnsavedChangesDialog();
        const bool confirmed = co_await std::move(asking);
        // The page is tested before resetForm() below, which reads its members.
        if (!self || !confirmed)
            co_return false;
    }
    // The state and the picker are not owned by the page, so whatever stayed in them would outlast
    // it.
    resetForm();
    co_return true;
}

// Reduces three outcomes to two: a choice is returned as it is, and a dialog closed without a
// choice counts as no, with a warning in a snack bar.
QCoro::Task<bool> RequestFormPage::showUnsavedChangesDialog()
{
    QPointer<RequestFormPage> self(this);
    QCoro::Task<std::optional<bool>> shown = CustomDialog::showUnsavedChangesDialog(this);
    const std::optional<bool> answer = co_await std::move(shown);
    // This has to come before the snack bar, which is shown on the page itself.
    if (!self)
        co_return false;
    if (!answer) {
        platform::SnackBarOptions warning;
        warning.message = discardWarning;
        warning.textStyle = CustomTextWidget::bodyTextNormal(AppColors::red, 12);
        warning.background = AppColors::primaryColor;
        platform::SnackBar::show(this, warning);
        co_return false;
    }
    co_return *answer;
}

// The picked file lives in the picker and not in the state, so both are cleared.
void RequestFormPage::resetForm()
{
    m_state->resetFields();
    if (m_picker)
        m_picker->removeFile();
}
