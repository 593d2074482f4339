#pragma once

#include <QWidget>

class BrowserModel;
class BrowserTabCount;

// The tab switcher's toolbar: only the number of tabs, which closes the switcher again.
class TabViewerAppBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit TabViewerAppBar(BrowserModel& browserModel, QWidget* parent = nullptr);

    BrowserTabCount* tabCount() const { return m_tabCount; }

    // With tabs, shows or hides the switcher; with none, only hides it.
    void toggleSwitcher();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    BrowserModel& m_browserModel;
    BrowserTabCount* m_tabCount = nullptr;
};
