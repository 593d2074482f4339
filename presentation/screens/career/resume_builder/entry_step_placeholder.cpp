/*
 * Builds a wizard step that shows a heading and a fixed note in a card, with a button row below
 * for moving on or back. The constructor does all the work: it fills an unparented content widget,
 * hands it to the shared card wrapper and passes the two step callbacks to the button row.
 */
#include "presentation/screens/career/resume_builder/entry_step_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/placeholder_page.h"

using namespace Qt::StringLiterals;

EntryStepPlaceholder::EntryStepPlaceholder(const QString& objectName, const QString& title,
    std::shared_ptr<ResumeRecord> data, ResumeFieldChanged onChanged, ResumeStepAction onNext, ResumeStepAction onBack,
    QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(data))
    , m_onChanged(std::move(onChanged))
{
    setObjectName(objectName);
    // Needs no parent here: the wrapper's layout adopts it, and this widget's layout then adopts
    // the wrapper, so all are deleted with the step.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QLabel(title, content);
    heading->setObjectName(u"stepTitle"_s);
    FormStyle::text(17, 700).applyTo(heading);
    column->addWidget(heading);
    auto* note = new QLabel(PlaceholderPage::notAvailableText, content);
    note->setObjectName(u"placeholderMessage"_s);
    note->setWordWrap(true);
    FormStyle::text(14, 400, FormStyle::mutedTextColor).applyTo(note);
    column->addWidget(note);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FormStyle::cardWrapper(content));
    // An empty onBack leaves the row without a Back button.
    layout->addWidget(FormStyle::stepActionButtons(std::move(onNext), u"Save & Next"_s, std::move(onBack)));
    layout->addStretch(1);
}
