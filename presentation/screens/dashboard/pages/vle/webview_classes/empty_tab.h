#pragma once

#include <QCoroTask>
#include <QWidget>

class BrowserModel;

namespace platform {
class Clock;
}

// The browser's page while it has no tab: white, and once it has been on screen it opens the
// learning environment's start address in a first tab, 2 seconds after the address came.
class EmptyTab final : public QWidget {
    Q_OBJECT
public:
    EmptyTab(BrowserModel& browserModel, platform::Clock& clock, QWidget* parent = nullptr);

    // Fetches the start address into the current-tab record and, 2 seconds later, adds a tab for
    // it ("null" when none came, which the tab shows as a failed page), even when the placeholder
    // itself has gone by then (tabs came back from the record, say). The wait ends with `screen`,
    // the browser's page: a tab nobody shows is never added. A logout in the meantime drops the
    // tab, as the address was the previous student's.
    static QCoro::Task<> openNewTab(BrowserModel& browserModel, platform::Clock& clock, QObject* screen);

protected:
    void showEvent(QShowEvent* event) override;

private:
    BrowserModel& m_browserModel;
    platform::Clock& m_clock;
    bool m_started = false;
};
