#include "presentation/screens/career/career_tab_views.h"

#include "presentation/widgets/custom_back_pop.h"

using namespace Qt::StringLiterals;

void CareerTabPlaceholder::showEvent(QShowEvent* event)
{
    PlaceholderPage::showEvent(event);
    backButton()->hide();
}

QWidget* makeResumeBuilderView(QWidget* parent)
{
    return new CareerTabPlaceholder(u"resumeBuilderScreen"_s, parent);
}
