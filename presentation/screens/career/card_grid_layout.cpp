/*
 * Lays items out in rows of equal-width columns, the column count following from the width given.
 * Measuring and placing share arrange(): heightForWidth() runs it without touching the items,
 * setGeometry() runs it to move them, so the height promised and the height used agree. The layout
 * owns its items until takeAt() hands one out.
 */
#include "presentation/screens/career/card_grid_layout.h"

CardGridLayout::CardGridLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

CardGridLayout::~CardGridLayout()
{
    // takeAt() gives nullptr once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int CardGridLayout::columnsFor(int width)
{
    if (width < 450)
        return 1;
    if (width < 680)
        return 2;
    return 3;
}

void CardGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* CardGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize CardGridLayout::sizeHint() const
{
    return minimumSize();
}

QSize CardGridLayout::minimumSize() const
{
    int height = 0;
    for (QLayoutItem* item : m_items)
        height = qMax(height, item->minimumSize().height());
    return { 0, height };
}

int CardGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void CardGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect& rect, bool apply) const
{
    const int n = columnsFor(rect.width());
    // At width 700 there are 3 columns of (700 - 2 * 16) / 3 = 222 pixels; the 2 left over stay
    // empty at the right.
    const int cardWidth = qMax(0, (rect.width() - (n - 1) * kGap) / n);
    int y = rect.top();
    for (int start = 0; start < m_items.size(); start += n) {
        int rowHeight = 0;
        for (int i = start; i < qMin(int(m_items.size()), start + n); ++i) {
            QLayoutItem* item = m_items.at(i);
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cardWidth) : item->sizeHint().height();
            rowHeight = qMax(rowHeight, h);
        }
        // A second pass, as each card gets the height of the row's tallest, known only after the
        // first.
        for (int i = start; i < qMin(int(m_items.size()), start + n); ++i)
            if (apply)
                m_items.at(i)->setGeometry(
                    QRect(rect.left() + (i - start) * (cardWidth + kGap), y, cardWidth, rowHeight));
        y += rowHeight + kGap;
    }
    // The loop adds a gap after each row, so the last one comes off: rows of 100 and 80 give 196.
    return m_items.isEmpty() ? 0 : y - kGap - rect.top();
}
