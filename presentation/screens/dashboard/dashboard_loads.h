#pragma once

#include <QCoroTask>

// How the dashboard record is asked for: on its own, or through the home data load, which joins it
// and also raises the home cards' loading flag.
enum class DashboardRecordLoad { Direct, ThroughHome };

// The dashboard's and the home page's refresh: the student's notifications, notices, dashboard
// record, profile, saved data, attendance and courses, all started before any is awaited. Each
// provider lets a second call join its running load and keeps its data on a failure.
QCoro::Task<> refreshDashboardLoads(DashboardRecordLoad record);
