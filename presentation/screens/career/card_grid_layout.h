#pragma once

#include <QLayout>
#include <QList>

// The cards of a section in rows: 1 column below 450 pixels, 2 below 680, 3 from there, each card
// as wide as its share, 16 pixels between cards both ways.
class CardGridLayout final : public QLayout {
public:
    explicit CardGridLayout(QWidget* parent = nullptr);
    ~CardGridLayout() override;

    static constexpr int kGap = 16;
    static int columnsFor(int width);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};
