#pragma once

#include <QWidget>

class FeeTabBar;
class FeeTabBarViewContent;

// "Fees" ("/feeRoute"): the student's paid and unpaid vouchers in two tabs under the title bar.
// Each opening fetches both tabs at once, once the page is on screen.
class FeePage final : public QWidget {
    Q_OBJECT
public:
    explicit FeePage(QWidget* parent = nullptr);

    FeeTabBar* tabBar() const { return m_tabs; }
    FeeTabBarViewContent* content() const { return m_content; }

    // Both tabs fetched, without waiting for either.
    void loadInitialData();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FeeTabBar* m_tabs = nullptr;
    FeeTabBarViewContent* m_content = nullptr;
};
