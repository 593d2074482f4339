#pragma once

#include <QPointF>
#include <QWidget>

#include <optional>

class FeeList;
class QStackedWidget;

// The two tabs' pages of the fees page, "Paid" then "Unpaid", one shown at a time: changed by the
// tab bar, or by a swipe across the page (a horizontal drag, or a sideways scroll of the touchpad).
class FeeTabBarViewContent final : public QWidget {
    Q_OBJECT
public:
    // How far a drag or a sideways scroll must go before it turns the page.
    static constexpr int kSwipeDistance = 80;

    explicit FeeTabBarViewContent(QWidget* parent = nullptr);

    FeeList* paidList() const { return m_paid; }
    FeeList* unpaidList() const { return m_unpaid; }
    int currentIndex() const;
    void setCurrentIndex(int index);

Q_SIGNALS:
    void currentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    void swipe(double dx);

    QStackedWidget* m_stack = nullptr;
    FeeList* m_paid = nullptr;
    FeeList* m_unpaid = nullptr;
    std::optional<QPointF> m_dragStart;
    double m_scrolled = 0;
    bool m_scrollTurned = false;
    quint64 m_lastScroll = 0;
};
