#pragma once

#include "core/models/career_events.h"

class QWidget;

// The body of an event's detail dialog, on a white card with rounded corners: the kind and the
// title, the date and time, the status, the detail, the meeting button when the item has a
// meeting link, and "Close".
QWidget* buildEventDetailDialog(const CareerEventItem& item);
