/*
 * Lets the student pick one of the resumes in their record and apply for a job.
 * showResumeSelectionDialog() asks for the record to be reloaded and opens a ResumePicker, which
 * listens to the resume and the application provider and rebuilds its whole content in refresh()
 * at each notification. The content is a spinner, a "no resume" message or the list with its
 * buttons. What must outlast a rebuild, such as the chosen index, therefore lives in the picker
 * and not in the rows. submit() sends the application as a coroutine and closes the dialog when a
 * response arrives.
 */
#include "presentation/screens/career/job_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/job_application_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/job_dialog_parts.h"
#include "presentation/widgets/custom_scaffold_widget.h"

using namespace Qt::StringLiterals;

using namespace job_dialog;

Q_LOGGING_CATEGORY(lcJobsView, "velmora.jobs.view")

namespace {

// One uploaded resume of the record, as the picker lists it.
struct ResumeChoice {
    QString label;
    QString updatedAt;
    QString pdf;
};

// Turns the record's "resumes" entries into rows, in their stored order. An entry with a malformed
// link or date is left out, so a position in the result can differ from the position in the
// record.
QList<ResumeChoice> resumeChoices(const ResumeRecord& record)
{
    QList<ResumeChoice> choices;
    for (const ResumeEntryPtr& entry : record.entries(u"resumes"_s)) {
        const QJsonValue pdf = entry->value(u"pdf"_s);
        const QJsonValue updated = entry->value(u"updatedAt"_s);
        // Absent and null count as missing and become empty texts through toString(). Another
        // type, such as a number, rejects the entry.
        const auto textOrMissing = [](const QJsonValue& v) { return v.isUndefined() || v.isNull() || v.isString(); };
        if (!textOrMissing(pdf) || !textOrMissing(updated)) {
            qCDebug(lcJobsView) << "resume entry skipped: its pdf or updatedAt is not a text";
            continue;
        }
        // Only an absent or null type falls back to "Resume". The type is then put in capitals and
        // the word added: "legal" becomes "LEGAL Resume", and a missing type "RESUME Resume".
        const QString type = entry->contains(u"resumeType"_s) && !entry->value(u"resumeType"_s).isNull()
            ? entry->text(u"resumeType"_s)
            : u"Resume"_s;
        choices << ResumeChoice { type.toUpper() + u" Resume"_s, updated.toString(), pdf.toString() };
    }
    return choices;
}

// A row of the picker: radio, label, date and preview; the whole row chooses it.
class ResumeRow final : public QWidget {
public:
    // The row does not change its own m_chosen: it reports the choice through onChoose, and the
    // picker builds new rows with the new mark.
    ResumeRow(const ResumeChoice& choice, bool chosen, std::function<void()> onChoose, QWidget* parent)
        : QWidget(parent)
        , m_chosen(chosen)
        , m_onChoose(std::move(onChoose))
    {
        setObjectName(u"resumeRow"_s);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        m_radio = new QRadioButton(this);
        m_radio->setObjectName(u"resumeRadio"_s);
        m_radio->setChecked(chosen);
        // Each radio is the only one in its row, so Qt's automatic exclusivity, which works among
        // siblings, could not link the rows. The picker keeps the single choice through its index.
        m_radio->setAutoExclusive(false);
        // Without exclusivity a click on a radio that is on would turn it off, so it is set on
        // again. The callback comes last because it may rebuild the list this row belongs to.
        connect(m_radio, &QRadioButton::clicked, this, [this] {
            m_radio->setChecked(true);
            m_onChoose();
        });
        row->addWidget(m_radio);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        QLabel* label = careerLabel(choice.label, 34, 700, CareerColors::ink, this);
        label->setObjectName(u"resumeLabel"_s);
        text->addWidget(label);
        // A resume without a date gets no second line.
        if (!choice.updatedAt.isEmpty())
            text->addWidget(careerLabel(u"Updated: "_s + choice.updatedAt, 30, 400, CareerColors::grey, this));
        row->addLayout(text, 1);
        // No preview button without a link; the row can still be chosen.
        if (!choice.pdf.isEmpty()) {
            auto* preview = new QPushButton(u"Preview"_s, this);
            preview->setObjectName(u"resumePreview"_s);
            preview->setCursor(Qt::PointingHandCursor);
            preview->setIcon(
                platform::MaterialIcons::icon(platform::MaterialIcons::visibility, 16, CareerColors::darkTeal));
            preview->setStyleSheet(u"QPushButton { background: white; color: %1; border: 1px solid %1;"
                                   " border-radius: 6px; padding: 5px 10px; font-weight: 600; }"
                                   " QPushButton:hover { background: %2; }"_s.arg(
                                       CareerColors::darkTeal.name(), CareerColors::lightTeal.name()));
            // Copied because `choice` refers to an element of a list that is local to refresh(),
            // while the button lives on after it.
            const QString pdf = choice.pdf;
            connect(preview, &QPushButton::clicked, this, [this, pdf] {
                // Only web addresses: a stored link must not open a local file or program.
                const QUrl url(pdf.trimmed(), QUrl::StrictMode);
                // A link that canLaunch() turns down is ignored without a message. The error below
                // is for one that was accepted but did not open.
                if (!platform::UrlLauncher::canLaunch(url))
                    return;
                if (!platform::UrlLauncher::launch(url))
                    CustomScaffoldWidget::buildErrorSnackbar(this, u"The resume could not be opened."_s);
            });
            row->addWidget(preview);
        }
    }

    bool isChosen() const { return m_chosen; }

protected:
    // Covers the part of the row outside its buttons: a left click on the radio or on Preview is
    // taken by that button, so a preview does not also choose the row. The callback is again the
    // last step, as it may replace this row.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QWidget::mouseReleaseEvent(event);
        m_onChoose();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline is drawn centred on its path, so the box shrinks by half the width: 0.9 on
        // each side for a chosen row, 0.5 for the others.
        const double border = m_chosen ? 1.8 : 1.0;
        p.setPen(QPen(m_chosen ? CareerColors::teal : CareerColors::border, border));
        p.setBrush(m_chosen ? CareerColors::lightTeal : QColor(Qt::white));
        p.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    }

private:
    bool m_chosen;
    std::function<void()> m_onChoose;
    QRadioButton* m_radio = nullptr;
};

}

// An exception thrown by the reload call is logged and goes no further, so the dialog still opens
// and shows what the provider holds.
void initializeResumeData(const QWidget*)
{
    try {
        AppProvider::registry().of<ResumeBuilderProvider>().reloadResumeData();
    } catch (const std::exception& e) {
        qCDebug(lcJobsView) << "resume record not reloaded:" << e.what();
    }
}

// The reload is asked for before the picker is built, so that its first refresh() can already show
// the loading state; later notifications replace it.
void showResumeSelectionDialog(const QWidget* context, const CareerJobItem& job)
{
    initializeResumeData(context);
    platform::DialogOptions options;
    options.name = u"resumeSelectionDialog"_s;
    options.transition = platform::DialogTransition::Scale;
    options.margin = 24;
    // Captures a copy of the job, as the parameter is only a reference and the builder is handed
    // over to the dialog code.
    std::function<QWidget*()> build = [job] { return new ResumePicker(job); };
    platform::showDialog(context, std::move(build), options);
}

ResumePicker::ResumePicker(const CareerJobItem& job, QWidget* parent)
    : QWidget(parent)
    , m_job(job)
{
    setObjectName(u"resumePicker"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 22, 24, 16);
    m_column->setSpacing(14);
    platform::ProviderRegistry& registry = AppProvider::registry();
    // The application provider matters for the busy look of the buttons, the resume provider for
    // the list. Both lead to the same full rebuild.
    connect(&registry.of<JobApplicationProvider>(), &platform::ChangeNotifier::changed, this, &ResumePicker::refresh);
    connect(&registry.of<ResumeBuilderProvider>(), &platform::ChangeNotifier::changed, this, &ResumePicker::refresh);
    // Fills the dialog at once, without waiting for a first notification.
    refresh();
}

void ResumePicker::paintEvent(QPaintEvent*)
{
    paintDialogCard(this);
}

// Choosing the row that is chosen already returns early, which spares a rebuild. Otherwise the
// index is stored first, because refresh() reads it to mark the row.
void ResumePicker::choose(int index)
{
    if (index == m_chosen)
        return;
    m_chosen = index;
    refresh();
}

void ResumePicker::dismissPicker()
{
    dismiss(this);
}

// Starts from an empty column each time and builds one of three contents, each with its own fixed
// width. The loading test comes first, so while a reload runs the picker shows neither an old list
// nor the "no resume" message.
void ResumePicker::refresh()
{
    clearLayout(m_column);
    platform::ProviderRegistry& registry = AppProvider::registry();
    const auto& resumes = registry.of<ResumeBuilderProvider>();
    const auto& applications = registry.of<JobApplicationProvider>();

    if (resumes.isLoading()) {
        setFixedWidth(280);
        auto* box = new QWidget(this);
        box->setObjectName(u"resumePickerLoading"_s);
        box->setFixedHeight(150);
        auto* row = new QHBoxLayout(box);
        row->addStretch(1);
        row->addWidget(new platform::CircularProgressIndicator(CareerColors::teal, box));
        row->addStretch(1);
        m_column->addWidget(box);
        return;
    }

    // No record at all is treated like a record without usable resumes.
    const std::shared_ptr<ResumeRecord> record = resumes.resumeData();
    const QList<ResumeChoice> choices = record ? resumeChoices(*record) : QList<ResumeChoice>();
    if (choices.isEmpty()) {
        setFixedWidth(420);
        QLabel* title = careerLabel(u"No Resume Found"_s, 46, 700, CareerColors::ink, this);
        title->setObjectName(u"resumePickerTitle"_s);
        m_column->addWidget(title);
        m_column->addWidget(careerLabel(u"You do not have any saved resume in your profile to apply for this job."_s,
            34, 400, CareerColors::ink, this, true));
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        QPushButton* close = textButton(u"Close"_s, u"resumePickerClose"_s, this, false);
        connect(close, &QPushButton::clicked, this, &ResumePicker::dismissPicker);
        actions->addWidget(close);
        m_column->addLayout(actions);
        return;
    }

    // 480 for the content plus the column's side margins of 24 + 24. From here on `record` is not
    // null, since a missing one gives an empty list and has returned above.
    setFixedWidth(480 + 48);
    QLabel* title = careerLabel(u"Select Resume to Apply"_s, 46, 700, CareerColors::ink, this);
    title->setObjectName(u"resumePickerTitle"_s);
    m_column->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(u"resumePickerContent"_s);
    // Bound to the object name, so the white background applies to this widget and is not
    // inherited as a rule by the labels and rows inside.
    content->setStyleSheet(u"QWidget#resumePickerContent { background: white; }"_s);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const QString name = record->text(u"name"_s).isEmpty() ? u"Student"_s : record->text(u"name"_s);
    QLabel* applicant = careerLabel(
        u"Applicant: "_s + name + u" ("_s + record->text(u"email"_s) + u')', 34, 600, CareerColors::ink, content, true);
    applicant->setObjectName(u"resumeApplicant"_s);
    list->addWidget(applicant);
    list->addSpacing(16);
    list->addWidget(careerLabel(u"Available Resumes:"_s, 32, 600, CareerColors::grey, content));
    list->addSpacing(10);
    for (int i = 0; i < choices.size(); ++i) {
        if (i > 0)
            list->addSpacing(10);
        // The row gets its position in `choices`, the same numbering m_chosen uses. Entries that
        // resumeChoices() skipped have no number.
        list->addWidget(new ResumeRow(
            choices.at(i), i == m_chosen, [this, i] { choose(i); }, content));
    }
    list->addStretch(1);
    scroll->setWidget(content);
    // Measured after the rows are in, or the hint would miss them. A content 200 high gets a
    // minimum of 200; one 700 high gets 360 and scrolls.
    const int wanted = content->sizeHint().height();
    scroll->setMinimumHeight(qMin(wanted, 360));
    m_column->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // While an application is being sent, both buttons are disabled: the picker can be neither
    // cancelled here nor submitted twice.
    const bool busy = applications.isApplying();
    QPushButton* cancel = textButton(u"Cancel"_s, u"resumePickerCancel"_s, this, false);
    cancel->setEnabled(!busy);
    connect(cancel, &QPushButton::clicked, this, &ResumePicker::dismissPicker);
    actions->addWidget(cancel);
    auto* submitButton = new QPushButton(busy ? QString() : u"Submit Application"_s, this);
    submitButton->setObjectName(u"resumePickerSubmit"_s);
    submitButton->setCursor(Qt::PointingHandCursor);
    submitButton->setEnabled(!busy);
    submitButton->setMinimumWidth(170);
    styleApplyButton(submitButton, false);
    if (busy) {
        // A small white spinner stands in for the text while the application is sent.
        auto* inner = new QHBoxLayout(submitButton);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* spin = new platform::CircularProgressIndicator(Qt::white, submitButton);
        spin->setObjectName(u"submitSpinner"_s);
        spin->setStrokeWidth(2);
        spin->setFixedSize(18, 18);
        inner->addWidget(spin, 0, Qt::AlignCenter);
        // Added to the sheet that styleApplyButton() has set, so it must follow that call. The
        // busy button is disabled, and this rule gives it the teal the white spinner needs to be
        // seen.
        submitButton->setStyleSheet(
            submitButton->styleSheet() + u" QPushButton:disabled { background: %1; }"_s.arg(CareerColors::teal.name()));
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(submitButton, &QPushButton::clicked, this, [this] { submit(); });
    actions->addWidget(submitButton);
    m_column->addLayout(actions);
}

// Sends the application and waits for the answer without blocking the interface. The dialog may be
// destroyed during the wait, so a QPointer to it is checked before any member is used again.
QCoro::Task<> ResumePicker::submit()
{
    QPointer self(this);
    auto& applications = AppProvider::registry().of<JobApplicationProvider>();
    // Also guards against an application started elsewhere, which the provider reports in the same
    // way.
    if (applications.isApplying())
        co_return;
    const qint64 jobId = m_job.id();
    QCoro::Task<std::optional<JobApplicationResponse>> sending = applications.applyForJob(jobId);
    const std::optional<JobApplicationResponse> response = co_await std::move(sending);
    if (!self)
        co_return;
    // Without a response the picker stays open for another try, with the provider's reason or a
    // general text when it gave none.
    if (!response) {
        const QString reason = applications.errorMessage();
        CustomScaffoldWidget::buildErrorSnackbar(this, reason.isEmpty() ? u"Failed to submit application"_s : reason);
        co_return;
    }
    // Marked only after a response has come, and before the dialog closes.
    applications.markJobAsApplied(jobId);
    // Fetched while the picker is still in place, because the message must appear on the window
    // that remains after the dialog has gone. After the dismissal the code uses only locals.
    QPointer<QWidget> host = window();
    dismissPicker();
    if (!host)
        co_return;
    // The chosen resume does not travel with the application, so the fallback claims no more.
    platform::SnackBarOptions done;
    done.message = response->message().isEmpty() ? u"Application submitted successfully"_s : response->message();
    done.background = CareerColors::teal;
    platform::SnackBar::show(host, done);
}
