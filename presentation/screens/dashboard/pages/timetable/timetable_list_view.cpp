/*
 * Shows the provider's filtered classes as cards in a scrolling grid, or a single message when
 * there are none. Each change signal from the provider runs refresh(), which throws the tiles
 * away, builds a card per class and picks the matching page of the stack. The provider is held by
 * reference and must outlive this view.
 */
#include "presentation/screens/dashboard/pages/timetable/timetable_list_view.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/providers/timetable_main_provider.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/fitted_label.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_entry_card.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_layout.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using TimetableLayout::plainScrollArea;

namespace {

constexpr int kMargin = TimetableLayout::margin;

}

TimetableListView::TimetableListView(TimetableMainProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"timetableListView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);

    m_grid = new platform::TileGrid(2, 20);
    m_grid->setObjectName(u"timetableGrid"_s);
    m_grid->setAspect(1 / 3.2);
    auto* gridHolder = new QWidget;
    auto* gridColumn = new QVBoxLayout(gridHolder);
    gridColumn->setContentsMargins(kMargin, 8, kMargin, kMargin);
    gridColumn->addWidget(m_grid);
    gridColumn->addStretch(1);
    // This must be the first page added and the message the second, since refresh() selects them
    // by index 0 and 1.
    m_stack->addWidget(plainScrollArea(gridHolder, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded));

    // One line, drawn smaller in a window too narrow for it.
    m_empty = new platform::FittedLabel(noClassText);
    m_empty->setObjectName(u"noClassFound"_s);
    platform::applyScaledStyle(m_empty, [] {
        platform::TextStyle style = CustomTextWidget::bodyTextBold(Qt::black, 32);
        // Replaces the weight that the shared bold style brings with it.
        style.weight = 600;
        return style;
    });
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &TimetableListView::refresh);
    // The signal reports only later changes, so the classes already in the provider are read here.
    refresh();
}

// Collects the cards from the grid's tiles, in their order there. The result describes the grid
// only until the next refresh, which replaces the cards.
QList<TimetableEntryCard*> TimetableListView::cards() const
{
    QList<TimetableEntryCard*> list;
    for (QWidget* tile : m_grid->tiles())
        if (auto* card = qobject_cast<TimetableEntryCard*>(tile))
            list << card;
    return list;
}

bool TimetableListView::showsEmptyText() const
{
    return m_stack->currentWidget() == m_empty;
}

void TimetableListView::refresh()
{
    m_grid->clear();
    const QList<TimetableResult>& classes = m_provider.filteredTimetable();
    for (const TimetableResult& entry : classes)
        m_grid->addTile(new TimetableEntryCard(entry));
    // The message also shows when no day has been filtered yet, because the view sees just an
    // empty list.
    m_stack->setCurrentIndex(classes.isEmpty() ? 1 : 0);
}
