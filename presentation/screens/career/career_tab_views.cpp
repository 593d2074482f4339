/*
 * Creates the Resume Builder screen but returns it as a plain QWidget.
 */
#include "presentation/screens/career/career_tab_views.h"

#include "presentation/screens/career/resume_builder/resume_builder_screen.h"

QWidget* makeResumeBuilderView(QWidget* parent)
{
    return new ResumeBuilderScreen(parent);
}
