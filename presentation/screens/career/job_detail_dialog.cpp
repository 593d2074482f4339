/*
 * Shows one job in a dialog and offers to apply for it, and holds the applied and closed tests and
 * the button colours that the other job views also use. showJobDetailDialog passes a builder to
 * platform::showDialog, and the builder lays the widget out once from its own copy of the job.
 * After that only the Apply button changes: each changed signal of JobApplicationProvider runs
 * refresh, which asks isJobClosed and isJobApplied again. Pressing Apply dismisses this dialog
 * first and then opens the resume picker over the same window.
 */
#include "presentation/screens/career/job_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/job_application_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"
#include "presentation/screens/career/job_dialog_parts.h"

using namespace Qt::StringLiterals;
using namespace job_dialog;

namespace {

// Lets the status tests compare with lower-case literals: " Closed " becomes "closed". The result
// must be compared with lower-case text, or it can't match.
QString normalised(const QString& status)
{
    return status.trimmed().toLower();
}

// The job detail dialog; its Apply button follows the application's state.
class JobDetailDialog final : public QWidget {
public:
    explicit JobDetailDialog(const CareerJobItem& job)
        : m_job(job)
    {
        setObjectName(u"jobDetailDialog"_s);
        // Keeps Qt from filling the widget's background, so the corners outside the rounded card
        // that paintEvent draws stay see-through.
        setAttribute(Qt::WA_TranslucentBackground);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(28, 28, 28, 28);
        column->setSpacing(14);

        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        auto* tile = new QLabel(this);
        tile->setFixedSize(44, 44);
        tile->setAlignment(Qt::AlignCenter);
        tile->setStyleSheet(u"QLabel { background: %1; border-radius: 10px; }"_s.arg(CareerColors::lightTeal.name()));
        tile->setPixmap(platform::MaterialIcons::pixmap(
            platform::MaterialIcons::work, 24, CareerColors::darkTeal, devicePixelRatioF()));
        header->addWidget(tile, 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        QLabel* title = careerLabel(job.title(), 30 * 1.5, 700, CareerColors::ink, this, true);
        title->setObjectName(u"jobDialogTitle"_s);
        names->addWidget(title);
        names->addWidget(
            careerLabel(job.companyName() + u" • "_s + job.location(), 32, 400, CareerColors::grey, this, true));
        // The names take the width that the tile and the chip leave. Those two are aligned to the
        // top, so they stay level with the title when the names grow taller.
        header->addLayout(names, 1);
        QLabel* type = chip(job.jobType(), CareerColors::lightTeal, CareerColors::darkTeal, this, true);
        type->setObjectName(u"jobDialogType"_s);
        header->addWidget(type, 0, Qt::AlignTop);
        column->addLayout(header);

        auto* line = new QWidget(this);
        line->setFixedHeight(1);
        line->setStyleSheet(u"background: %1;"_s.arg(CareerColors::border.name()));
        column->addWidget(line);

        auto* facts = new QHBoxLayout;
        facts->setSpacing(8);
        facts->addWidget(iconLabel(platform::MaterialIcons::payments, 18, CareerColors::darkTeal, this));
        facts->addWidget(careerLabel(u"Salary: PKR "_s + job.salary(), 32, 600, CareerColors::ink, this));
        facts->addStretch(1);
        if (!job.applyBy().isEmpty()) {
            facts->addWidget(iconLabel(platform::MaterialIcons::dateRange, 18, CareerColors::darkTeal, this));
            QLabel* applyBy = careerLabel(u"Apply By: "_s + job.applyBy(), 32, 600, CareerColors::ink, this);
            applyBy->setObjectName(u"jobDialogApplyBy"_s);
            facts->addWidget(applyBy);
        }
        column->addLayout(facts);

        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(u"jobDialogDetails"_s);
        // The content follows the viewport's width. With the horizontal bar switched off, content
        // wider than the viewport would be cut off with no way to reach it.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Long texts scroll inside these 250 pixels, so the header above and the buttons below
        // stay in view.
        scroll->setMaximumHeight(250);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Made without a parent because setWidget below hands it to the scroll area, which then
        // owns it.
        auto* details = new QWidget;
        details->setStyleSheet(u"background: white;"_s);
        auto* detailColumn = new QVBoxLayout(details);
        detailColumn->setContentsMargins(0, 0, 8, 0);
        detailColumn->setSpacing(8);
        detailColumn->addWidget(sectionHeading(u"Job Description"_s, details));
        QLabel* description
            = careerLabel(job.jobDescription().isEmpty() ? u"No detailed description provided for this position."_s
                                                         : job.jobDescription(),
                32, 400, CareerColors::ink, details, true);
        description->setObjectName(u"jobDialogDescription"_s);
        detailColumn->addWidget(description);
        const QString& responsibilities = job.jobResponsibilities();
        // Both an empty text and the exact text "N/A" count as no responsibilities, and the
        // heading is left out with them. The comparison is case-sensitive, so "n/a" would be
        // shown.
        if (!responsibilities.isEmpty() && responsibilities != u"N/A") {
            QLabel* heading = sectionHeading(u"Responsibilities"_s, details);
            heading->setObjectName(u"jobDialogResponsibilitiesHeading"_s);
            detailColumn->addWidget(heading);
            QLabel* text = careerLabel(responsibilities, 32, 400, CareerColors::ink, details, true);
            text->setObjectName(u"jobDialogResponsibilities"_s);
            detailColumn->addWidget(text);
        }
        // Takes up the spare height, so short texts stay together at the top.
        detailColumn->addStretch(1);
        scroll->setWidget(details);
        column->addWidget(scroll);

        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        QPushButton* close = textButton(u"Close"_s, u"jobDialogClose"_s, this, true);
        connect(close, &QPushButton::clicked, this, [this] { dismiss(this); });
        actions->addWidget(close);
        m_apply = new QPushButton(this);
        m_apply->setObjectName(u"jobDialogApply"_s);
        m_apply->setCursor(Qt::PointingHandCursor);
        connect(m_apply, &QPushButton::clicked, this, [this] {
            // The picker goes over the same navigator once this dialog has gone.
            QPointer<QWidget> host = window();
            // Copied to the stack before dismiss, so that the last call reads nothing from this
            // dialog, whatever has become of it by then. The host is held by a QPointer for the
            // same reason: it turns null if the window is destroyed, and then no picker opens.
            const CareerJobItem chosen = m_job;
            dismiss(this);
            if (host)
                showResumeSelectionDialog(host, chosen);
        });
        actions->addWidget(m_apply);
        column->addLayout(actions);

        auto& applications = AppProvider::registry().of<JobApplicationProvider>();
        // With this dialog as the receiver, the connection ends when the dialog is destroyed,
        // although the provider lives on.
        connect(&applications, &platform::ChangeNotifier::changed, this, &JobDetailDialog::refresh);
        // Gives the button its first text, state and colours; the connection above only serves
        // later changes.
        refresh();
    }

    // Prefers a width of 650 whatever the texts need, and leaves the height to the layout.
    QSize sizeHint() const override { return { 650, QWidget::sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent*) override { paintDialogCard(this); }

private:
    // Brings the Apply button in line with the job and the provider. An applied job reads
    // "Applied" and is disabled in light green; a closed one that was not applied for keeps "Apply
    // Now" but is disabled in grey. isApplying takes no job, so while it is true the button is
    // disabled whichever job is shown.
    void refresh()
    {
        const auto& applications = AppProvider::registry().of<JobApplicationProvider>();
        const bool applied = isJobApplied(m_job, applications);
        m_apply->setText(applied ? u"Applied"_s : u"Apply Now"_s);
        m_apply->setEnabled(!isJobClosed(m_job) && !applied && !applications.isApplying());
        styleApplyButton(m_apply, applied);
    }

    CareerJobItem m_job;
    QPushButton* m_apply = nullptr;
};

}

bool isJobClosed(const CareerJobItem& job)
{
    // An empty or unknown status counts as open.
    return normalised(job.status()) == u"closed";
}

bool isJobApplied(const CareerJobItem& job, const JobApplicationProvider& applications)
{
    // One of the three is enough. The number must be exactly 1; with any other value the status
    // and then the provider decide.
    return job.applied() == 1 || normalised(job.status()) == u"applied" || applications.isJobApplied(job.id());
}

void styleApplyButton(QPushButton* button, bool applied)
{
    const QColor on = applied ? CareerColors::green : CareerColors::teal;
    const QColor off = applied ? CareerColors::lightGreen : CareerColors::disabledGrey;
    // The arguments go in by number, not by their place in the text: %3, the hover colour, comes
    // before %2, the disabled one. darker(115) divides the colour's brightness by 1.15, so a value
    // of 230 becomes 200.
    button->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
        " padding: 9px 22px; font-weight: 700; }"
        " QPushButton:hover { background: %3; }"
        " QPushButton:disabled { background: %2; color: white; }"_s.arg(on.name(), off.name(), on.darker(115).name()));
}

void showJobDetailDialog(const QWidget* context, const CareerJobItem& job)
{
    platform::DialogOptions options;
    options.name = u"jobDetailDialog"_s;
    options.transition = platform::DialogTransition::Scale;
    options.margin = 24; // 24 from the sides; the height keeps 40 from top and bottom, below
    // The job is captured by value, so the builder doesn't depend on the caller's reference. The
    // context is a plain pointer and must still be alive when the builder runs.
    std::function<QWidget*()> build = [job, context] {
        auto* dialog = new JobDetailDialog(job);
        // Leaves 40 pixels above and below but never caps the dialog under 200: a navigator 900
        // high gives 820, one 250 high gives 200 rather than 170. Without a navigator the height
        // has no cap.
        if (const QWidget* nav = platform::dialogNavigatorFor(context))
            dialog->setMaximumHeight(qMax(200, nav->height() - 80));
        return dialog;
    };
    platform::showDialog(context, std::move(build), options);
}
