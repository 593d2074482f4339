/*
 * Runs the six-step wizard: it shows one step at a time, decides which steps may be opened and
 * keeps a compact preview beside the form on wide windows. The provider hands out the record, and
 * its changed signal leads to refresh(), which swaps between the loading page and the content and
 * takes in a record object that is new. Two numbers steer navigation, m_currentStep and
 * m_maxReachedStep; after a change to either the chips must be updated, and after a change of step
 * the view and the side preview too.
 */
#include "presentation/screens/career/resume_builder/resume_builder_screen.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "core/models/json_reader.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/career/resume_builder/activities_step.h"
#include "presentation/screens/career/resume_builder/education_step.h"
#include "presentation/screens/career/resume_builder/entry_step.h"
#include "presentation/screens/career/resume_builder/experience_step.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/career/resume_builder/preview_step.h"
#include "presentation/screens/career/resume_builder/profile_step.h"
#include "presentation/screens/career/resume_builder/skills_step.h"
#include "presentation/screens/career/resume_builder/step_chip.h"

using namespace Qt::StringLiterals;

namespace {

// Index of the last name in steps(), the preview. It must move with that list and with the cases
// in buildCurrentStepView() when a step is added.
constexpr int kLastStep = 5;

// A plain background in one colour, with a thin line down its left side where asked.
class Panel final : public QWidget {
public:
    Panel(const QColor& colour, bool leftLine, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_colour(colour)
        , m_leftLine(leftLine)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_colour);
        if (m_leftLine)
            p.fillRect(QRect(0, 0, 1, height()), FormStyle::borderColor);
    }

private:
    QColor m_colour;
    bool m_leftLine;
};

QScrollArea* plainScroll(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(FormStyle::scrollAreaStyle());
    return scroll;
}

}

const QStringList& ResumeBuilderScreen::steps()
{
    static const QStringList names { u"Profile"_s, u"Education"_s, u"Experience"_s, u"Skills"_s, u"Activities"_s,
        u"Preview"_s };
    return names;
}

ResumeBuilderScreen::ResumeBuilderScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"resumeBuilderScreen"_s);
    m_pages = new QStackedLayout(this);

    m_loading = new Panel(FormStyle::pageColor, false, this);
    m_loading->setObjectName(u"resumeLoading"_s);
    auto* centre = new QVBoxLayout(m_loading);
    centre->addWidget(new platform::CircularProgressIndicator(FormStyle::accentColor, m_loading), 0, Qt::AlignCenter);
    m_pages->addWidget(m_loading);

    m_content = new Panel(FormStyle::pageColor, false, this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The chips on a white band, scrolling sideways when the window is narrow.
    auto* band = new Panel(Qt::white, false, m_content);
    band->setObjectName(u"stepChipBar"_s);
    auto* chipScroll = plainScroll(band);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(16, 10, 16, 10);
    chips->setSpacing(8);
    for (int i = 0; i < steps().size(); ++i) {
        auto* chip = new StepChip(i, steps().at(i), chipRow);
        connect(chip, &QAbstractButton::clicked, this, [this, i] { navigateToStep(i); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    chipScroll->setWidget(chipRow);
    // The vertical scroll bar is off, so the area must be as tall as the row or the chips would be
    // cut.
    chipScroll->setFixedHeight(chipRow->sizeHint().height());
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(chipScroll);
    column->addWidget(band);
    auto* divider = new QWidget(m_content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(FormStyle::borderColor.name()));
    column->addWidget(divider);

    m_stepArea = new QStackedWidget(m_content);
    m_formRow = new QWidget;
    auto* row = new QHBoxLayout(m_formRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_formScroll = plainScroll(m_formRow);
    m_formScroll->setObjectName(u"stepFormScroll"_s);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Equal stretches split the row in half; when the panel is hidden the form gets the whole
    // width.
    row->addWidget(m_formScroll, 5);
    m_sidePanel = new Panel(QColor(0xEE, 0xF0, 0xF3), true, m_formRow);
    m_sidePanel->setObjectName(u"sidePreviewPanel"_s);
    auto* sideLayout = new QVBoxLayout(m_sidePanel);
    // The one pixel keeps the preview off the line that Panel paints at its left edge.
    sideLayout->setContentsMargins(1, 0, 0, 0);
    row->addWidget(m_sidePanel, 5);
    m_stepArea->addWidget(m_formRow);
    m_fullPage = new QWidget;
    auto* full = new QVBoxLayout(m_fullPage);
    full->setContentsMargins(0, 0, 0, 0);
    m_stepArea->addWidget(m_fullPage);
    column->addWidget(m_stepArea, 1);
    m_pages->addWidget(m_content);

    // Remembered before the first refresh(), which would otherwise take the record for a new one
    // and build the step and the preview a second time.
    m_shownRecord = provider().resumeData();
    showStep();
    buildSidePreview();
    connect(&provider(), &platform::ChangeNotifier::changed, this, &ResumeBuilderScreen::refresh);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        &ResumeBuilderScreen::updateSidePreview);
    refresh();
    // After the first frame: the record of this visit, and the reach it gives.
    QTimer::singleShot(0, this, [this] { start(); });
}

ResumeBuilderProvider& ResumeBuilderScreen::provider() const
{
    return AppProvider::registry().of<ResumeBuilderProvider>();
}

QCoro::Task<> ResumeBuilderScreen::start()
{
    QPointer<ResumeBuilderScreen> self(this);
    // The load's waiters resume after it has ended, when a reset may have taken the provider.
    const QPointer<ResumeBuilderProvider> resume(&provider());
    co_await resume->ensureLoaded();
    if (!self || !resume)
        co_return;
    // The reach is worked out only after the wait; earlier it would judge whatever record the
    // provider held before the load.
    calculateInitialProgress(*resume->resumeData());
    m_loaded = true;
}

void ResumeBuilderScreen::refresh()
{
    const bool loading = provider().isLoading();
    m_pages->setCurrentWidget(loading ? m_loading : m_content);
    if (loading)
        return;
    // Compares the pointers, not the contents: an edit within the same record leaves the step
    // alone, so typing does not rebuild the form under the cursor.
    if (provider().resumeData() != m_shownRecord) {
        // A load replaced the record: the steps must show the new one. An entry step takes it in
        // place, as a load may come in the middle of its save (the save reloads the record to learn
        // the ids of new entries) and the save must still lead on.
        m_shownRecord = provider().resumeData();
        if (auto* entries = qobject_cast<EntryStep*>(m_stepView.data()))
            entries->setData(m_shownRecord);
        else
            showStep();
        // PreviewStep takes its record only in the constructor, so a new record needs a new
        // preview.
        buildSidePreview();
    }
    updateChips();
    updateSidePreview();
}

void ResumeBuilderScreen::nextStep()
{
    // Going forward is what opens more: from step 1 with a reach of 0, the reach becomes 1 and
    // step 2 is shown, while a later return to step 0 does not lower it.
    m_maxReachedStep = qMax(m_maxReachedStep, m_currentStep);
    if (m_currentStep < kLastStep) {
        ++m_currentStep;
        showStep();
    }
    updateChips();
    updateSidePreview();
}

void ResumeBuilderScreen::previousStep()
{
    if (m_currentStep <= 0)
        return;
    --m_currentStep;
    showStep();
    updateChips();
    updateSidePreview();
}

void ResumeBuilderScreen::navigateToStep(int index)
{
    // A chip leads at most one step past the reach: with a reach of 1, step 2 opens and step 3
    // does not. The jump itself leaves the reach alone, so clicking ahead chip by chip cannot
    // unlock the rest; that takes nextStep().
    if (index < 0 || index > kLastStep || index > m_maxReachedStep + 1 || index == m_currentStep)
        return;
    m_currentStep = index;
    showStep();
    updateChips();
    updateSidePreview();
}

// Derives the reach from what the record holds. Each test overwrites the one before, so the
// furthest filled step counts and gaps do not: a record with a name and skills but no education
// gives 3, which opens steps 0 to 4. A record without keys leaves the reach as it was.
void ResumeBuilderScreen::calculateInitialProgress(const ResumeRecord& record)
{
    if (record.keys().isEmpty())
        return;
    int reach = -1;
    // firstName steps in only when name is absent or null; a name that is present but blank counts
    // as none.
    QJsonValue name = record.value(u"name"_s);
    if (name.isUndefined() || name.isNull())
        name = record.value(u"firstName"_s);
    if (!jsonTextForm(name).value_or(QString()).trimmed().isEmpty())
        reach = 0;
    if (!record.entries(u"education"_s).isEmpty())
        reach = 1;
    if (!record.entries(u"experience"_s).isEmpty())
        reach = 2;
    if (!record.entries(u"skills"_s).isEmpty())
        reach = 3;
    // Once extraCurricular is a list, activities is not looked at, even if the first has no
    // entries.
    const QString activities = record.isList(u"extraCurricular"_s) ? u"extraCurricular"_s : u"activities"_s;
    if (!record.entries(activities).isEmpty())
        reach = 4;
    // A record with activities opens every step, the preview too.
    m_maxReachedStep = reach == 4 ? kLastStep : reach;
    updateChips();
}

QWidget* ResumeBuilderScreen::buildCurrentStepView()
{
    const std::shared_ptr<ResumeRecord> record = provider().resumeData();
    ResumeBuilderProvider* resume = &provider();
    ResumeFieldChanged onChanged
        = [resume](const QString& key, ResumeRecord::Value value) { resume->updateField(key, std::move(value)); };
    QPointer<ResumeBuilderScreen> self(this);
    // Steps are deleted from the event loop and may still call back late; the QPointer turns a
    // call after the screen's end into nothing.
    ResumeStepAction onNext = [self] {
        if (self)
            self->nextStep();
    };
    ResumeStepAction onBack = [self] {
        if (self)
            self->previousStep();
    };
    switch (m_currentStep) {
    case 0:
        return new ProfileStep(record, onChanged, onNext);
    case 1:
        return new EducationStep(record, onChanged, onNext, onBack);
    case 2:
        return new ExperienceStep(record, onChanged, onNext, onBack);
    case 3:
        return new SkillsStep(record, onChanged, onNext, onBack);
    case 4:
        return new ActivitiesStep(record, onChanged, onNext, onBack);
    // The last step does not come here: showStep() builds the preview itself.
    default:
        return new QWidget;
    }
}

void ResumeBuilderScreen::showStep()
{
    // The old view may be the one whose button led here: it goes from the event loop.
    if (m_stepView) {
        m_stepView->hide();
        m_stepView->deleteLater();
    }
    // QScrollArea::setWidget() deletes the previous widget at once, and that may hold the button
    // whose click is still being handled. Taking the holder out first leaves its deletion to the
    // event loop.
    if (m_formScroll->widget())
        m_formScroll->takeWidget()->deleteLater();
    if (m_currentStep == kLastStep) {
        QPointer<ResumeBuilderScreen> self(this);
        auto* preview = new PreviewStep(provider().resumeData(), false, [self] {
            if (self)
                self->previousStep();
        });
        m_fullPage->layout()->addWidget(preview);
        m_stepView = preview;
        m_stepArea->setCurrentWidget(m_fullPage);
        return;
    }
    auto* holder = new QWidget;
    holder->setObjectName(u"stepFormHolder"_s);
    auto* margin = new QVBoxLayout(holder);
    margin->setContentsMargins(24, 20, 24, 20);
    QWidget* view = buildCurrentStepView();
    margin->addWidget(view);
    m_formScroll->setWidget(holder);
    m_stepView = view;
    m_stepArea->setCurrentWidget(m_formRow);
}

void ResumeBuilderScreen::buildSidePreview()
{
    if (m_sidePreview)
        m_sidePreview->deleteLater();
    m_sidePreview = new PreviewStep(provider().resumeData(), true);
    m_sidePanel->layout()->addWidget(m_sidePreview);
}

bool ResumeBuilderScreen::showsSidePreview() const
{
    // The last step already shows the full preview, so the side one would repeat it.
    return m_currentStep != kLastStep && platform::MediaQuery::of().size.width() >= kSidePreviewMinWidth;
}

bool ResumeBuilderScreen::showsLoading() const
{
    return m_pages->currentWidget() == m_loading;
}

void ResumeBuilderScreen::updateChips()
{
    for (StepChip* chip : std::as_const(m_chips)) {
        // Uses the same bound as navigateToStep(), so a chip looks reachable just when its click
        // is accepted: at step 2 with a reach of 1, chips 0 and 1 are reachable, 2 is current and
        // the rest are locked.
        const int i = chip->index();
        chip->setState(i == m_currentStep   ? StepChip::State::Current
                : i <= m_maxReachedStep + 1 ? StepChip::State::Reachable
                                            : StepChip::State::Locked);
    }
}

void ResumeBuilderScreen::updateSidePreview()
{
    const bool shown = showsSidePreview();
    m_sidePanel->setVisible(shown);
    // Hidden, it need not follow the typing; it reads the record again once it shows.
    if (shown && m_sidePreview)
        m_sidePreview->refresh();
}
