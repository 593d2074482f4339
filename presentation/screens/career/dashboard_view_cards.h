#pragma once

#include "core/models/career_events.h"
#include "core/models/career_jobs.h"

class QWidget;

// The tappable cards of the career dashboard.

// An item of the events list: its date badge, title and status, detail and time; a tap opens its
// detail dialog.
QWidget* buildEventTile(const CareerEventItem& item, QWidget* parent);
// A recommended job: type, title, company and place, salary; a tap on it or on its arrow opens the
// job's detail dialog.
QWidget* buildJobCard(const CareerJobItem& job, QWidget* parent);
