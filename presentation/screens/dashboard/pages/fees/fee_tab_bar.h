#pragma once

#include <QStringList>
#include <QWidget>

// The tabs of the fees page under its title, "Paid" and "Unpaid": bold white labels, the other tab
// dimmed, a white line under the chosen one. Left and right arrows move between them.
class FeeTabBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;

    explicit FeeTabBar(QWidget* parent = nullptr);

    const QStringList& labels() const { return m_labels; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Where tab `index` sits.
    QRect tabRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList m_labels;
    int m_current = 0;
};
