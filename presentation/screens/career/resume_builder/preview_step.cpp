/*
 * Lays a resume record out as a white sheet in a scroll area and, unless compact, offers it as a
 * PDF. refresh() updates the header at once and leaves the body to a timer, which calls
 * rebuildSheet() to swap in a new one from buildSheet(). Export is a coroutine: a dialog picks
 * print or save, the pages are built and handed over, and then the file is uploaded. m_exporting
 * and the provider's loading state together decide what the buttons show. The record is shared, so
 * whoever changes it has to call refresh() for the sheet to follow.
 */
#include "presentation/screens/career/resume_builder/preview_step.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/constants/app_assets.h"
#include "app/providers/app_provider.h"
#include "app/providers/preview_provider.h"
#include "app/providers/profile_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/flow_layout.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/career/resume_builder/form_button.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/career/resume_builder/resume_options_dialog.h"
#include "presentation/screens/career/resume_builder/resume_pdf_builder.h"
#include "presentation/screens/career/resume_builder/resume_sheet_parts.h"
#include "presentation/screens/career/resume_builder/temporary_file.h"
#include "presentation/widgets/custom_scaffold_widget.h"

using namespace Qt::StringLiterals;

using namespace resume_sheet;

namespace {

constexpr int kPhotoSize = 85;
constexpr int kSheetMaxWidth = 800;
const QColor kAreaGrey(0xEE, 0xF0, 0xF3);

}

// The compact form gets no action bar: m_export stays null, and the provider's changes are not
// followed. In the full form the bar sits above the scroll area, so it stays in place while the
// sheet scrolls.
PreviewStep::PreviewStep(std::shared_ptr<ResumeRecord> record, bool isCompact, ResumeStepAction onBack, QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(record))
    , m_isCompact(isCompact)
{
    setObjectName(isCompact ? u"sidePreview"_s : u"previewStep"_s);

    auto* sheet = new QWidget;
    sheet->setObjectName(u"resumeSheet"_s);
    // Its own rule: the scroll area around it makes its page transparent.
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(u"QWidget#resumeSheet { background: white; border-radius: 12px; }"_s);
    sheet->setMaximumWidth(kSheetMaxWidth);
    auto* shadow = new QGraphicsDropShadowEffect(sheet);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 40));
    sheet->setGraphicsEffect(shadow);
    m_sheetLayout = new QVBoxLayout(sheet);
    // The top margin is 6 less than the others: 16 against 22 when compact, 30 against 36
    // otherwise.
    const int pad = isCompact ? 22 : 36;
    m_sheetLayout->setContentsMargins(pad, pad - 6, pad, pad);
    m_sheetLayout->setSpacing(4);
    buildHeader();

    auto* area = new QWidget;
    area->setObjectName(u"previewArea"_s);
    auto* centre = new QHBoxLayout(area);
    centre->setContentsMargins(isCompact ? 12 : 24, 16, isCompact ? 12 : 24, 24);
    // Top alignment keeps a short sheet at its own height instead of stretching it over the whole
    // area.
    centre->addWidget(sheet, 1, Qt::AlignTop);

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(u"previewScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(FormStyle::scrollAreaStyle());
    scroll->setWidget(area);
    scroll->setAttribute(Qt::WA_StyledBackground);
    scroll->setStyleSheet(FormStyle::scrollAreaStyle()
        + u" QScrollArea#previewScroll { background: %1; border-radius: 8px; }"_s.arg(kAreaGrey.name()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(isCompact ? 12 : 24, isCompact ? 12 : 20, isCompact ? 12 : 24, 12);
    layout->setSpacing(12);
    if (!isCompact) {
        auto* bar = new QHBoxLayout;
        auto* back = new FormButton(u"Back"_s, FormButton::Kind::Outlined, platform::MaterialIcons::arrowBack, this);
        back->setObjectName(u"backButton"_s);
        // Without a back action the button is hidden, and the handler checks the action again
        // before calling it.
        back->setVisible(bool(onBack));
        connect(back, &QAbstractButton::clicked, this, [onBack] {
            if (onBack)
                onBack();
        });
        m_export
            = new FormButton(u"Export PDF"_s, FormButton::Kind::Filled, platform::MaterialIcons::pictureAsPdf, this);
        m_export->setObjectName(u"exportButton"_s);
        connect(m_export, &QAbstractButton::clicked, this, [this] { showPdfOptionsModal(); });
        m_uploading = new platform::CircularProgressIndicator(FormStyle::accentColor, this);
        m_uploading->setObjectName(u"uploadProgress"_s);
        m_uploading->setFixedSize(28, 28);
        bar->addWidget(back);
        bar->addStretch(1);
        bar->addWidget(m_export);
        bar->addWidget(m_uploading);
        layout->addLayout(bar);
        connect(&provider(), &platform::ChangeNotifier::changed, this, &PreviewStep::updateActions);
        // Sets the starting state, as the connection above only reports later changes; otherwise
        // the progress ring would show from the start.
        updateActions();
    }
    layout->addWidget(scroll, 1);
    // Typing notifies once a key; the sheet of a long resume takes longer to lay out than that,
    // and rebuilding it at every key made the preview jump and overlap while it caught up.
    m_sheetDue.setSingleShot(true);
    m_sheetDue.setInterval(kSheetRebuildMs);
    connect(&m_sheetDue, &QTimer::timeout, this, &PreviewStep::rebuildSheet);
    // refresh() fills the header and starts the timer; rebuildSheet() then stops that timer and
    // builds the first body at once, so the preview does not open without one.
    refresh();
    rebuildSheet();
}

PreviewProvider& PreviewStep::provider() const
{
    return AppProvider::registry().of<PreviewProvider>();
}

// Groups keep the order in which their names first appear, and entries keep their order inside a
// group: Sales, IT, Sales gives Sales with the first and third entry, then IT. Names are trimmed
// and then compared exactly, including letter case.
QList<PreviewStep::ExperienceGroup> PreviewStep::groupByExperienceType(const ResumeEntryList& experience)
{
    QList<ExperienceGroup> groups;
    for (const ResumeEntryPtr& entry : experience) {
        QString name = entry->firstText({ u"department"_s, u"customDepartment"_s }).trimmed();
        const QString custom = entry->text(u"customDepartment"_s).trimmed();
        // A department of "Other" with the custom text "Research" is grouped under Research.
        // Without custom text the name stays "Other".
        if (name.toLower() == u"other" && !custom.isEmpty())
            name = custom;
        // An entry with no department falls back to its experience type, and then to a fixed
        // heading, so it still gets a group.
        if (name.isEmpty())
            name = entry->firstText({ u"experienceTypeName"_s, u"experienceType"_s }).trimmed();
        if (name.isEmpty())
            name = u"Experience"_s;
        auto group
            = std::find_if(groups.begin(), groups.end(), [&](const ExperienceGroup& g) { return g.name == name; });
        if (group == groups.end())
            groups.append({ name, { entry } });
        else
            group->entries.append(entry);
    }
    return groups;
}

// Puts the codes that are filled in before the number, separated by spaces: "+1", "212" and
// "5550100" give "+1 212 5550100". With no codes the number is returned alone, without a leading
// space.
QString PreviewStep::phoneLine(const ResumeRecord& record)
{
    const QString phone = firstOf(record, { u"contactNumber"_s, u"phone"_s });
    QStringList codes;
    for (const QString& key : { u"countryCode"_s, u"cityCode"_s })
        if (!record.text(key).isEmpty())
            codes << record.text(key);
    return codes.isEmpty() ? phone : codes.join(u' ') + u' ' + phone;
}

// Runs once, from the constructor. It creates the widgets that outlive each rebuild of the body,
// namely the photo slot, the name and the chip row, and refresh() fills them in later. It needs
// m_sheetLayout to exist already.
void PreviewStep::buildHeader()
{
    const QPixmap logo(AppAssets::path(u"assets/svgs/velmora_logo_horizontal.png"_s));
    // If the picture cannot be loaded, the sheet simply starts with the photo and name.
    if (!logo.isNull()) {
        auto* mark = new QLabel;
        mark->setObjectName(u"previewLogo"_s);
        // Scaled in device pixels to stay sharp: at a ratio of 2 the picture is 280 pixels wide,
        // and setting the ratio on it makes it show as 140.
        QPixmap scaled = logo.scaledToWidth(int(140 * devicePixelRatioF()), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        mark->setPixmap(scaled);
        m_sheetLayout->addWidget(mark, 0, Qt::AlignRight);
    }
    // The photo, the name and the contact chips.
    auto* header = new QHBoxLayout;
    header->setSpacing(20);
    m_photoSlot = new PhotoRing;
    m_photoSlot->setFixedSize(kPhotoSize, kPhotoSize);
    header->addWidget(m_photoSlot, 0, Qt::AlignTop);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(10);
    m_name = label(QString(), FormStyle::text(m_isCompact ? 22 : 28, 800, kDarkBlue), u"previewName"_s);
    identity->addWidget(m_name);
    auto* chips = new QWidget;
    chips->setObjectName(u"contactChips"_s);
    m_chips = new platform::FlowLayout(chips, 8, 8);
    m_chips->setContentsMargins(0, 0, 0, 0);
    identity->addWidget(chips);
    header->addLayout(identity, 1);
    m_sheetLayout->addLayout(header);
}

// The header is cheap enough to update at once; the body waits for m_sheetDue. A running timer is
// not restarted, so steady typing still redraws at intervals instead of waiting for a pause. The
// rebuild reads the shared record when the timer fires and so picks up the changes made during the
// wait.
void PreviewStep::refresh()
{
    const ResumeRecord& r = *m_data;
    const QString address = firstOf(r, { u"profilePic"_s, u"imageUrl"_s, u"profileImage"_s });
    // The photo widget is replaced only when its address changes. Otherwise each key typed in
    // another field would create it anew and start loading a web picture again.
    if (!m_photo || address != m_photoAddress) {
        delete m_photo;
        m_photo = buildProfileImageWidget(address);
        m_photo->setParent(m_photoSlot);
        // An inset of 4 on each side leaves a 77-pixel photo inside the 85-pixel ring.
        m_photo->setGeometry(4, 4, kPhotoSize - 8, kPhotoSize - 8);
        m_photo->show();
        m_photoAddress = address;
    }
    const QString name = firstOf(r, { u"firstName"_s, u"name"_s, u"fullName"_s }).trimmed();
    m_name->setText((name.isEmpty() ? placeholderName : name).toUpper());
    const QString phone = phoneLine(r);
    const std::pair<QString, QString> contact[] = {
        { u"Loc:"_s, r.text(u"address"_s) },
        { u"Tel:"_s, phone.trimmed().isEmpty() ? QString() : phone },
        { u"Mail:"_s, r.text(u"email"_s) },
        { u"Linkedin Url:"_s, firstOf(r, { u"linkedinUrl"_s, u"website"_s, u"linkedIn"_s }) },
    };
    QStringList chipTexts;
    // Captions and values alternate in one flat list, which makes the comparison with the last
    // shown chips a single step. An address and an email give four texts, and the loop below makes
    // two chips from the pairs at 0 and 2.
    for (const auto& [caption, value] : contact)
        if (!value.isEmpty())
            chipTexts << caption << value;
    // Unchanged chips are kept, so typing in other fields does not rebuild the row.
    if (chipTexts != m_chipTexts) {
        m_chipTexts = chipTexts;
        m_chips->clear();
        for (qsizetype i = 0; i + 1 < chipTexts.size(); i += 2)
            m_chips->addWidget(contactChip(chipTexts.at(i), chipTexts.at(i + 1)));
    }
    // A burst of changes is drawn once: the first starts the wait, the others join it.
    if (!m_sheetDue.isActive())
        m_sheetDue.start();
}

// Replaces the whole body while the header stays. The scroll position has to be read before the
// old body goes, because removing it can shorten the scroll range and move the view.
void PreviewStep::rebuildSheet()
{
    // A direct call covers any rebuild still waiting, which would otherwise repeat the same work.
    m_sheetDue.stop();
    const int scrolled = m_scroll->verticalScrollBar()->value();
    QWidget* body = buildSheet();
    // On the first call m_body is null, and deleting null does nothing. Later, deleting the old
    // body also takes it out of the layout before the new one is added.
    delete m_body;
    m_body = body;
    m_sheetLayout->addWidget(body);
    // The new sheet is laid out now, so that the view stays where the reader was instead of
    // starting again at the top.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The scroll bar limits the value to its range, so if the new sheet is shorter the view ends
    // at its bottom.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Builds the body from the record in a fixed order: summary, experience, education, skills,
// activities. A section with nothing to show gets no title either. The widget is returned without
// a parent; rebuildSheet() hands it over by adding it to the sheet's layout.
QWidget* PreviewStep::buildSheet()
{
    const ResumeRecord& r = *m_data;
    auto* body = new QWidget;
    body->setObjectName(u"sheetBody"_s);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* divider = new QWidget(body);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(kChipBorder.name()));
    column->addSpacing(14);
    column->addWidget(divider);

    const QString summary = firstOf(r, { u"bio"_s, u"summary"_s });
    if (!summary.isEmpty()) {
        column->addWidget(sectionTitle(u"PROFESSIONAL SUMMARY"_s));
        column->addWidget(label(summary, FormStyle::text(14), u"summaryText"_s));
    }

    for (const ExperienceGroup& group : groupByExperienceType(r.entries(u"experience"_s))) {
        column->addWidget(sectionTitle(group.name.toUpper()));
        for (const ResumeEntryPtr& e : group.entries) {
            // Only the role is put in capitals: "analyst" at "City Bank" becomes "ANALYST, City
            // Bank".
            QString title = e->firstText({ u"designation"_s, u"role"_s, u"jobTitle"_s }).toUpper();
            const QString company = e->text(u"company"_s);
            if (!company.isEmpty())
                title += u", "_s + company;
            // The record may mark a current job under any of three keys, one of them holding the
            // text "1"; a single match is enough.
            const bool ongoing
                = e->isTrue(u"currentlyWorking"_s) || e->text(u"currentlyPresent"_s) == u"1" || e->isTrue(u"current"_s);
            const QString dates = dateText(e->firstText({ u"jobStartDate"_s, u"startDate"_s, u"start"_s }),
                e->firstText({ u"jobEndDate"_s, u"endDate"_s, u"end"_s }), ongoing);
            column->addWidget(
                timelineRow(dates, title, e->firstText({ u"summary"_s, u"description"_s, u"jobDescription"_s })));
        }
    }

    const ResumeEntryList education = r.entries(u"education"_s);
    if (!education.isEmpty())
        column->addWidget(sectionTitle(u"EDUCATION"_s));
    for (const ResumeEntryPtr& e : education) {
        QString program
            = resolveOther(*e, e->firstText({ u"program"_s, u"customProgram"_s, u"fieldName"_s }), u"customProgram"_s);
        // The row always has a title: an entry without a program shows "Degree", and with the
        // status "Completed" it reads "Degree (Completed)".
        if (program.isEmpty())
            program = u"Degree"_s;
        const QString status = resolveOther(*e, e->firstText({ u"status"_s, u"customStatus"_s }), u"customStatus"_s);
        const QString title = status.isEmpty() ? program : program + u" ("_s + status + u')';
        const QString school
            = resolveOther(*e, e->firstText({ u"school"_s, u"customSchool"_s, u"institute"_s }), u"customSchool"_s);
        // As with jobs, one of three marks is enough for the entry to count as ongoing.
        const bool ongoing
            = e->isTrue(u"ongoing"_s) || e->isTrue(u"isOngoing"_s) || e->text(u"currentlyEnrolled"_s) == u"1";
        const QString dates = dateText(e->firstText({ u"startDate"_s, u"educationStartDate"_s, u"start"_s }),
            e->firstText({ u"endDate"_s, u"educationEndDate"_s, u"end"_s }), ongoing);
        column->addWidget(timelineRow(dates, title, school));
    }

    // An entry added and left blank is no skill or activity of the student's: it is not shown.
    ResumeEntryList skills;
    // An entry is kept when it has a category or a skill; a level alone does not count. The test
    // reads the same keys as the drawing loop below, so a key added to one has to be added to the
    // other.
    for (const ResumeEntryPtr& e : r.entries(u"skills"_s))
        if (!resolveOther(*e, e->firstText({ u"skillName"_s, u"heading"_s }), u"customCategory"_s).isEmpty()
            || !e->firstText({ u"custom"_s, u"customSub"_s, u"subHeading"_s }).trimmed().isEmpty())
            skills << e;
    if (!skills.isEmpty()) {
        column->addWidget(sectionTitle(u"SKILLS & EXPERTISE"_s));
        auto* lines = new QWidget(body);
        lines->setObjectName(u"skillLines"_s);
        auto* skillFlow = new platform::FlowLayout(lines, 16, 10);
        skillFlow->setContentsMargins(0, 4, 0, 4);
        for (const ResumeEntryPtr& e : skills) {
            QString category = resolveOther(*e, e->firstText({ u"skillName"_s, u"heading"_s }), u"customCategory"_s);
            // Reached by entries kept for their skill alone.
            if (category.isEmpty())
                category = u"Skill"_s;
            // Category "Languages", skill "French" and level "Fluent" give "• Languages: French
            // (Fluent)". An empty skill or level drops out together with its punctuation.
            QString line = u"• "_s + category;
            const QString skill = e->firstText({ u"custom"_s, u"customSub"_s, u"subHeading"_s }).trimmed();
            if (!skill.isEmpty())
                line += u": "_s + skill;
            const QString level = e->firstText({ u"skillLevel"_s, u"level"_s }).trimmed();
            if (!level.isEmpty())
                line += u" ("_s + level + u')';
            QLabel* text = label(line, FormStyle::text(14), u"skillLine"_s);
            // Without wrapping each label asks for the width of its full line, which the flow
            // layout needs to place several in a row.
            text->setWordWrap(false);
            skillFlow->addWidget(text);
        }
        column->addWidget(lines);
    }

    ResumeEntryList activities;
    // A title, an organisation or a description is enough to keep an activity. The filter runs
    // first so that the section title depends on what is left, not on the raw entries.
    for (const ResumeEntryPtr& e : activitiesOf(r))
        if (!e->firstText({ u"activity"_s, u"title"_s }).trimmed().isEmpty()
            || !e->firstText({ u"organizationClub"_s, u"organization_club"_s, u"organization"_s }).trimmed().isEmpty()
            || !e->firstText({ u"description"_s, u"role"_s }).trimmed().isEmpty())
            activities << e;
    if (!activities.isEmpty())
        column->addWidget(sectionTitle(u"ACTIVITIES & AWARDS"_s));
    for (const ResumeEntryPtr& e : activities) {
        QString title = e->firstText({ u"activity"_s, u"title"_s });
        const QString organisation = e->firstText({ u"organizationClub"_s, u"organization_club"_s, u"organization"_s });
        // "Captain" at "Chess Club" reads "Captain @ Chess Club".
        if (!organisation.isEmpty())
            title += u" @ "_s + organisation;
        auto* block = new QWidget(body);
        block->setObjectName(u"activityBlock"_s);
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 6, 0, 6);
        lines->setSpacing(3);
        lines->addWidget(label(title, FormStyle::text(14, 700), u"activityTitle"_s));
        const QString detail = e->firstText({ u"description"_s, u"role"_s });
        if (!detail.isEmpty())
            lines->addWidget(label(detail, FormStyle::text(13, 400, kGreyText), u"activityDetail"_s));
        column->addWidget(block);
    }
    // Takes up any spare height, so the rows above stay together at the top.
    column->addStretch(1);
    return body;
}

// Picks the widget by the converted address: http and https go to a network image, anything else
// to a CvCircle that receives the text as it is. The result has no parent yet; refresh() places it
// in the ring and deletes it when the address changes.
QWidget* PreviewStep::buildProfileImageWidget(const QString& address)
{
    const QString converted = address.isEmpty() ? QString() : ProfileProvider::convertDriveUrl(address);
    if (!converted.startsWith(u"http://") && !converted.startsWith(u"https://"))
        return new CvCircle(converted); // empty, or a picture file on this computer
    auto* image = new platform::NetworkImage;
    image->setObjectName(u"previewPhoto"_s);
    image->setFit(platform::NetworkImage::Fit::Cover);
    image->setClip(platform::NetworkImage::Clip::Circle);
    image->setLoadingPlaceholder(new CvCircle);
    image->setErrorPlaceholder(new CvCircle);
    // Set last, once the fit, the clip and both placeholders are in place for the loading that
    // follows.
    image->setUrl(QUrl(converted));
    return image;
}

// Covers two separate phases. While the dialog or the printing runs, the export button stays
// visible but disabled; while the provider is loading, the progress ring takes its place. Called
// on each provider change and whenever m_exporting changes.
void PreviewStep::updateActions()
{
    if (!m_export)
        return;
    const bool uploading = provider().isLoading();
    m_export->setVisible(!uploading);
    m_export->setEnabled(!m_exporting);
    m_uploading->setVisible(uploading);
}

void PreviewStep::showFailure(const QString& message)
{
    CustomScaffoldWidget::buildErrorSnackbar(this, message);
}

QCoro::Task<> PreviewStep::showPdfOptionsModal()
{
    if (m_exporting)
        co_return;
    // The step can be destroyed while the dialog is open. The guarded pointer then becomes null,
    // and no member may be touched after the wait without checking it.
    QPointer<PreviewStep> self(this);
    platform::DialogOptions options;
    options.name = u"resumeOptions"_s;
    options.transition = platform::DialogTransition::Scale;
    options.margin = 24;
    options.maxWidth = 450;
    QCoro::Task<QVariant> shown = platform::showDialog(this, buildResumeOptionsDialog, options);
    const QVariant choice = co_await std::move(shown);
    // A null choice means the dialog was closed without picking. m_exporting is tested again
    // because it is not set while the dialog is open, so another export may have begun in the
    // meantime.
    if (!self || choice.isNull() || m_exporting)
        co_return;
    // Any choice other than "print" is treated as save.
    co_await processPdfAction(choice.toString() == u"print" ? PdfAction::Print : PdfAction::Save);
}

// Builds the PDF, prints or saves it, and uploads it only if that step neither failed nor was
// cancelled. m_exporting is set for the whole run, and each way out has to call ended(), or the
// export button would stay disabled.
QCoro::Task<> PreviewStep::processPdfAction(PdfAction action)
{
    QPointer<PreviewStep> self(this);
    m_exporting = true;
    updateActions();
    // Does nothing once the step is gone, so it can be called after a wait without a check of its
    // own.
    const auto ended = [&self] {
        if (!self)
            return;
        self->m_exporting = false;
        self->updateActions();
    };

    // One build of the pages serves the dialog and the upload alike.
    const std::shared_ptr<const ResumeRecord> record = m_data;
    const QByteArray pdf = ResumePdfBuilder::generatePdfBytes(*record);
    QString error;
    // Kept in a local variable so that it lasts until the awaited upload, which gets its path, has
    // ended.
    TemporaryFile file { pdf.isEmpty() ? QString() : ResumePdfBuilder::buildPdfFile(pdf, &error) };
    // An empty PDF means the pages were not made, and then the path is empty too; the message
    // tells that case from a file that could not be written. Nothing has been awaited yet, so the
    // step is used without checking `self`.
    if (pdf.isEmpty() || file.path.isEmpty()) {
        showFailure(u"Error: "_s + (pdf.isEmpty() ? u"The PDF could not be made."_s : error));
        ended();
        co_return;
    }
    QCoro::Task<platform::PrintResult> shown = action == PdfAction::Print
        ? ResumePdfBuilder::printPdf(this, pdf, *record)
        : ResumePdfBuilder::downloadOrSharePdf(this, pdf, *record);
    const platform::PrintResult result = co_await std::move(shown);
    // Cancelling is the user's own choice: no message is shown and nothing is uploaded.
    if (result.outcome == platform::PrintOutcome::Cancelled) {
        ended();
        co_return;
    }
    if (result.outcome == platform::PrintOutcome::Failed) {
        if (self)
            showFailure(u"Error: "_s + result.error);
        ended();
        co_return;
    }

    // Taken from the registry and not through provider(), which is a member and must not be called
    // once the step is gone. The upload therefore goes ahead even if the student has left the
    // preview.
    PreviewProvider& uploads = AppProvider::registry().of<PreviewProvider>();
    const bool accepted = co_await uploads.uploadResumePdf(file.path);
    // Comes before the check of `self` so that the button is enabled again whether or not the
    // upload was accepted.
    ended();
    if (!self)
        co_return;
    if (accepted) {
        platform::SnackBar::show(this,
            { action == PdfAction::Print ? u"PDF printed & uploaded successfully!"_s
                                         : u"PDF saved & uploaded successfully!"_s });
        co_return;
    }
    // The provider's own message is preferred; the general text stands in when it has none.
    showFailure(uploads.errorMessage().isEmpty() ? u"Failed to upload PDF to server."_s : uploads.errorMessage());
}
