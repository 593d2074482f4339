#pragma once

#include <QCoroTask>
#include <QWidget>

class BrowserModel;
class BrowserTabCount;
class QPushButton;
class QSpacerItem;

namespace platform {
class WebView;
}

// The browser's toolbar: "VLE" in the middle, then back, forward and reload for the current tab,
// the number of tabs (which opens the switcher) and the settings.
class WebViewTabAppBar final : public QWidget {
    Q_OBJECT
public:
    explicit WebViewTabAppBar(BrowserModel& browserModel, QWidget* parent = nullptr);

    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    QPushButton* reloadButton() const { return m_reload; }
    BrowserTabCount* tabCount() const { return m_tabCount; }
    QPushButton* settingsButton() const { return m_settings; }

    void goBack();
    void goForward();
    void reload();
    // With at least one tab, shows the switcher.
    QCoro::Task<> openSwitcher();
    void openSettings();

private:
    void refresh();
    // The current tab's engine view, or nullptr (and the student is told).
    platform::WebView* currentView();

    BrowserModel& m_browserModel;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_reload = nullptr;
    QSpacerItem* m_homePageGap = nullptr;
    BrowserTabCount* m_tabCount = nullptr;
    QPushButton* m_settings = nullptr;
};
