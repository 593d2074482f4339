#pragma once

#include <QWidget>

class BrowserModel;
class WebViewTabAppBar;

// The place of the toolbar over the browser's tab page: the full width, 56 pixels high.
class BrowserAppBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit BrowserAppBar(BrowserModel& browserModel, QWidget* parent = nullptr);

    WebViewTabAppBar* toolbar() const { return m_toolbar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WebViewTabAppBar* m_toolbar = nullptr;
};
