/*
 * Starts seven loads across the app's providers and ends once their tasks have been awaited, so
 * the wait is about that of the slowest load, not the sum.
 */
#include "presentation/screens/dashboard/dashboard_loads.h"

#include "app/providers/app_provider.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/update_provider.h"
#include "platform/ui/provider_registry.h"

QCoro::Task<> refreshDashboardLoads(DashboardRecordLoad record)
{
    platform::ProviderRegistry& registry = AppProvider::registry();
    DashboardProvider& dashboard = registry.of<DashboardProvider>();
    // A QCoro task begins running when its function is called, so these calls put the loads side
    // by side. A co_await moved up between them would hold back the loads below it.
    auto notificationsLoad = registry.of<NotificationProvider>().refreshNotifications();
    auto noticesLoad = registry.of<UpdateProvider>().getNoticeboardData();
    auto recordLoad = record == DashboardRecordLoad::ThroughHome ? registry.of<HomeProvider>().fetchDashboardData()
                                                                 : dashboard.getDashboardData();
    auto profileLoad = dashboard.getProfileData();
    auto savedDataLoad = dashboard.getUserSavedData();
    auto attendanceLoad = registry.of<AttendanceProvider>().getAttendanceData();
    auto coursesLoad = registry.of<CoursesModelProvider>().fetchCourses();
    // This order does not decide when a load runs; a task already done is passed without waiting.
    co_await notificationsLoad;
    co_await noticesLoad;
    co_await recordLoad;
    co_await profileLoad;
    co_await savedDataLoad;
    co_await attendanceLoad;
    co_await coursesLoad;
}
