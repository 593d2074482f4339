#pragma once

#include <QLayout>
#include <QList>

namespace platform {

// Lays its items out in rows, left to right, starting a new row when the next item would pass the
// right edge (chips, tags, skill pills). Items keep their size hints; a row's items are aligned to its
// top. The layout's horizontal alignment places each row (left by default, or centred or right).
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 0, int runSpacing = 0);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    // Gap between two items of a row, and between two rows.
    void setSpacing(int spacing) override;
    int spacing() const override { return m_spacing; }
    void setRunSpacing(int spacing);
    int runSpacing() const { return m_runSpacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    // Removes and deletes every item, and the widgets they hold.
    void clear();

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `apply` is false); answers the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing = 0;
    int m_runSpacing = 0;
};

}
