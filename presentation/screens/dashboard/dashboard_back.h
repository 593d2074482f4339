#pragma once

#include <QObject>

#include <QCoroTask>

#include <functional>

class DashboardProvider;
class VerificationFlowPage;
class QWidget;

namespace platform {
class SideDrawer;
}

// What a back request (the app frame's back keys) means on the dashboard, whose route never
// closes by one: while the tutorial runs, it is put away until the next start (not taken as seen);
// else the drawer closes; else, while the VLE tab shows the browser, the browser's flow has it (and
// lets go of it to the dashboard); else Home is selected; on Home the student is asked whether to
// exit.
class DashboardBack final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        platform::SideDrawer* drawer = nullptr;
        std::function<bool()> putTutorialAway; // true when a running tutorial was put away
        std::function<QWidget*()> tabPage; // the selected tab's page
    };

    // For `page`, which it lives in, and its tabs.
    DashboardBack(QWidget* page, DashboardProvider& tabs, Parts parts);

    void handleBack();

private:
    // The back request for the dashboard itself: Home, else the exit question.
    void ownBack();
    // The VLE tab's flow while it shows the browser (its only page), else nullptr.
    VerificationFlowPage* browserFlow() const;
    // Gives the back request to the browser's flow; the dashboard's own rule when it lets go.
    QCoro::Task<> backInBrowser();

    QWidget* m_page;
    DashboardProvider& m_tabs;
    Parts m_parts;
};
