/*
 * Builds a static column of placeholder rows in the rough shape of timetable entries: a short
 * block for the time beside a title bar and three detail lines. Everything is laid out in the
 * constructor, and the widget keeps no state of its own.
 */
#include "presentation/screens/dashboard/pages/timetable/shimmer_list_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "presentation/screens/dashboard/pages/timetable/timetable_layout.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = TimetableLayout::margin;
// The block at the head of a loading row: 14 high, as wide as a class's time would be.
constexpr int kShimmerBlockWidth = 56;

}

ShimmerListView::ShimmerListView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"timetableShimmer"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 8, kMargin, kMargin);
    column->setSpacing(16);
    for (int i = 0; i < 5; ++i) {
        // The row and its placeholders start without a parent; they get one when the row joins the
        // column below.
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new ShimmerPlaceholder(kShimmerBlockWidth, 14, 4), 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(6);
        lines->addWidget(new ShimmerPlaceholder(std::nullopt, 18, 4));
        // Each line pairs a 12-pixel square, in place of an icon, with a bar that takes the
        // remaining width.
        for (int l = 0; l < 3; ++l) {
            auto* line = new QHBoxLayout;
            line->setSpacing(4);
            line->addWidget(new ShimmerPlaceholder(12, 12, 2));
            line->addWidget(new ShimmerPlaceholder(std::nullopt, 12, 2), 1);
            lines->addLayout(line);
        }
        row->addLayout(lines, 1);
        column->addLayout(row);
    }
    column->addStretch(1);
}
