/*
 * Sets up a frameless scroll area around a given widget for the timetable parts to use. It takes
 * ownership of the content, and the caller must give the returned area a parent.
 */
#include "presentation/screens/dashboard/pages/timetable/timetable_layout.h"

#include <QScrollArea>

namespace TimetableLayout {

QScrollArea* plainScrollArea(QWidget* content, Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(horizontal);
    scroll->setVerticalScrollBarPolicy(vertical);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

}
