#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>

class BrowserAppBar;
class BrowserModel;
class EmptyTab;
class QMouseEvent;
class QStackedLayout;
class TabViewerPage;
class WebViewModel;
class WebViewTab;
class WebViewTabStack;

namespace platform {
class Clock;
}

// The learning environment's browser: the current tab under the toolbar, or the tab switcher.
// It takes the browser's state back from the record when it first shows, asks for the record to be
// written on every change, opens the start address when there is no tab, and closes every tab just
// after it goes (so the next visit starts afresh unless the program ended while it showed).
//
// It makes a view for each of the model's tabs and owns them.
class Browser final : public QWidget {
    Q_OBJECT
public:
    explicit Browser(QWidget* parent = nullptr);
    explicit Browser(platform::Clock& clock, QWidget* parent = nullptr);
    ~Browser() override;

    BrowserModel& browserModel() const { return m_browserModel; }
    bool restored() const { return m_restored; }
    bool switcherShown() const;

    BrowserAppBar* appBar() const { return m_appBar; }
    EmptyTab* emptyTab() const;
    TabViewerPage* tabViewerPage() const;
    QWidget* tabPage() const { return m_tabPage; }
    // The view of the tab `record`; none when it has none.
    WebViewTab* tabOf(const WebViewModel* record) const;
    // The 3-pixel bar over the page while it loads (hidden once it has loaded).
    QWidget* progressBar() const { return m_progress; }

    // Starts taking the state back from the record.
    void restore();
    // "Exit App?": Yes writes what waits to be saved and ends the program with code 0.
    QCoro::Task<> showExitConfirmationDialog();
    // A request to go back, from the route or the dashboard: in the switcher it closes the
    // switcher; with history the page goes back; without, the exit question. True when the
    // browser lets go (no tab to go back in).
    QCoro::Task<bool> handleBack();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // Puts `widget` and what is inside it under this screen's watch of presses, but for a web
    // page, whose view is asked instead (its input goes to a widget the engine makes late).
    void watchPresses(QWidget* widget);
    // A press or release of a mouse button in this screen: true when the browser took it.
    bool takePress(const QMouseEvent& mouse);
    void onModelChanged();
    void refresh();
    void showTabs();
    // The keyboard focus to the page of `shown` (a tab, or the placeholder while there is none).
    static void focusPage(QWidget* shown);
    void followCurrentTab();
    void updateProgress();
    // Closes every tab once this screen is gone, after the current frame.
    void enableScreenShot();

    platform::Clock& m_clock;
    BrowserModel& m_browserModel;
    bool m_restored = false;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_tabPage = nullptr;
    BrowserAppBar* m_appBar = nullptr;
    QWidget* m_content = nullptr;
    QStackedLayout* m_tabStack = nullptr;
    QWidget* m_progress = nullptr;
    QPointer<EmptyTab> m_emptyTab;
    QPointer<TabViewerPage> m_tabViewerPage;
    std::unique_ptr<WebViewTabStack> m_tabs;
    // The current tab's own record, which the progress bar follows.
    QPointer<WebViewModel> m_progressModel;
};
