#pragma once

#include <QWidget>

class BrowserModel;
class TabViewer;
class TabViewerAppBar;

namespace platform {
class Clock;
}

// The switcher as the browser shows it: its toolbar over the stack of the browser's tabs, on
// white. Picking a card shows that tab; closing the last card closes the switcher.
class TabViewerPage final : public QWidget {
    Q_OBJECT
public:
    TabViewerPage(BrowserModel& browserModel, platform::Clock& clock, QWidget* parent = nullptr);

    TabViewer* tabViewer() const { return m_tabViewer; }
    TabViewerAppBar* appBar() const { return m_appBar; }

private:
    void refresh();
    void pick(int index);
    void closeCard(int index);

    BrowserModel& m_browserModel;
    TabViewerAppBar* m_appBar = nullptr;
    TabViewer* m_tabViewer = nullptr;
};
