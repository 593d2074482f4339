#pragma once

#include <QString>

class DashboardProvider;

// The signed-in student as the dashboard's bars show them: each value from the user information
// where it is loaded and holds one, else from the short profile of the login record. The drawer's
// header and the app bar's avatar read the same values, so both show the same picture.
struct StudentDetails {
    QString image;
    QString name;
    QString code;

    static StudentDetails of(const DashboardProvider& provider);
};
