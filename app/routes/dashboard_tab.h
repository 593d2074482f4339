#pragma once

// The dashboard's tabs, with the numbers DashboardProvider::selectedIndex gives them.
enum class DashboardTab {
    Home = 0,
    Timetable = 1,
    Vle = 2,
    Inquiry = 3,
};
