#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The home page's grid of cards: two columns, cards of one width-to-height proportion, rows as
// many as the cards need. It is as high as its rows (the page scrolls, not the grid).
class HomeCardGrid final : public QWidget {
    Q_OBJECT
public:
    // Spacing, proportion and inner margin of the cards for a window of `windowWidth` pixels.
    struct Metrics {
        int spacing = 16;
        double aspectRatio = 1.0; // card width / card height
        int innerMargin = 12;
        bool operator==(const Metrics&) const = default;
    };
    static Metrics metricsFor(double windowWidth);

    static constexpr int kColumns = 2;

    explicit HomeCardGrid(QWidget* parent = nullptr);

    // Takes `card` as the next cell.
    void addCard(QWidget* card);
    // Deletes every card.
    void clear();
    QList<QWidget*> cards() const;
    void setMetrics(const Metrics& metrics);
    const Metrics& metrics() const { return m_metrics; }
    // The size of every cell at the grid's width `width`.
    QSize cellSize(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCards();

    QList<QPointer<QWidget>> m_cards;
    Metrics m_metrics;
};
