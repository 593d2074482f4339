/*
 * Holds the route names as shared string constants, so the route table and the code that opens a
 * route use the same text. A name alone opens nothing: AppRouter must also have an entry for it,
 * or its lookup returns nullptr.
 */
#pragma once

#include <QString>

// The names of the root navigator's routes, as the route table knows them. Code that pushes a
// route names it here; only tests spell the names out.
struct AppRoutes {
    // Never instantiated; the struct serves only as a scope for its static members.
    AppRoutes() = delete;

    // Being inline, each constant can be defined in this header and included by many source files
    // while remaining one object. Every value is a slash followed by the member's own name, with
    // the same capitals, and lookups compare it exactly.
    static inline const QString onBoard = QStringLiteral("/onBoard");
    static inline const QString splash = QStringLiteral("/splash");
    static inline const QString login = QStringLiteral("/login");
    static inline const QString instruction = QStringLiteral("/instruction");
    static inline const QString faceRegistration = QStringLiteral("/faceRegistration");
    static inline const QString faceVerification = QStringLiteral("/faceVerification");
    static inline const QString forgotPassword = QStringLiteral("/forgotPassword");
    static inline const QString harassmentPolicy = QStringLiteral("/harassmentPolicy");
    static inline const QString codeOfConduct = QStringLiteral("/codeOfConduct");
    static inline const QString timetable = QStringLiteral("/timetable");
    static inline const QString dashboard = QStringLiteral("/dashboard");
    static inline const QString notification = QStringLiteral("/notification");
    static inline const QString feeRoute = QStringLiteral("/feeRoute");
    static inline const QString profileRoute = QStringLiteral("/profileRoute");
    static inline const QString settingsPage = QStringLiteral("/settingsPage");
    static inline const QString batchChangePage = QStringLiteral("/batchChangePage");
    static inline const QString coursesPage = QStringLiteral("/coursesPage");
    static inline const QString attendancePage = QStringLiteral("/attendancePage");
    static inline const QString eventsPage = QStringLiteral("/eventsPage");
    static inline const QString viewRequestPage = QStringLiteral("/viewRequestPage");
    static inline const QString campusChangePage = QStringLiteral("/campusChangePage");
    static inline const QString leaveRequestPage = QStringLiteral("/leaveRequestPage");
    // The router pairs this name with MeetingCounselingPage, so searching for a class of the same
    // name finds nothing.
    static inline const QString meetingRequestPage = QStringLiteral("/meetingRequestPage");
    static inline const QString newCardRequestRoute = QStringLiteral("/newCardRequestRoute");
    static inline const QString inquiryFormRoute = QStringLiteral("/inquiryFormRoute");
    static inline const QString examReport = QStringLiteral("/examReport");
    static inline const QString answerReview = QStringLiteral("/answerReview");
    // There is no screen class of its own behind this name: the router builds a
    // FullScreenWebViewPage with a fixed title and an address from the build settings.
    static inline const QString privilegeClubPage = QStringLiteral("/privilegeClubPage");
    static inline const QString teacherEvaluationRoute = QStringLiteral("/teacherEvaluationRoute");
    static inline const QString career = QStringLiteral("/career");
};
