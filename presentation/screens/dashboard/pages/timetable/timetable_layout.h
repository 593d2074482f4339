#pragma once

#include <Qt>

class QScrollArea;
class QWidget;

// What the parts of the timetable page share of their layout.
namespace TimetableLayout {

// The space at the sides of the page, which the header, the list and the shimmer keep alike.
inline constexpr int margin = 16;

// A frameless scroll area over `content` that lets the page's background show through.
QScrollArea* plainScrollArea(QWidget* content, Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical);

}
