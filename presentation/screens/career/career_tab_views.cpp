#include "presentation/screens/career/career_tab_views.h"

#include "presentation/screens/career/resume_builder/resume_builder_screen.h"
#include "presentation/widgets/custom_back_pop.h"

using namespace Qt::StringLiterals;

void CareerTabPlaceholder::showEvent(QShowEvent* event)
{
    PlaceholderPage::showEvent(event);
    backButton()->hide();
}

QWidget* makeResumeBuilderView(QWidget* parent)
{
    return new ResumeBuilderScreen(parent);
}
