/*
 * Lays cards out in a fixed number of equal columns and reports a height that follows from the
 * width. Adding a card, changing the metrics and resizing all end in placeCards, which sets every
 * card's geometry by hand; no QLayout is involved. Size hints go through heightForWidth, so a
 * parent layout must honour height-for-width to give the grid its full height.
 */
#include "presentation/screens/dashboard/pages/home/widgets/home_card_grid.h"

#include <cmath>

HomeCardGrid::Metrics HomeCardGrid::metricsFor(double windowWidth)
{
    if (windowWidth > 1400)
        return { 28, 1.3, 20 };
    if (windowWidth > 1000)
        return { 24, 1.2, 16 };
    return { 16, 1.0, 12 };
}

HomeCardGrid::HomeCardGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeCardGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HomeCardGrid::addCard(QWidget* card)
{
    // The grid becomes the card's parent and deletes it in clear() or with itself. A child added
    // to a visible parent stays hidden until shown, hence the show() below.
    card->setParent(this);
    m_cards.append(card);
    placeCards();
    updateGeometry();
    if (isVisible())
        card->show();
}

void HomeCardGrid::clear()
{
    // The list is copied first, because m_cards is emptied before the cards are destroyed.
    const QList<QWidget*> old = cards();
    m_cards.clear();
    qDeleteAll(old);
    updateGeometry();
}

QList<QWidget*> HomeCardGrid::cards() const
{
    QList<QWidget*> list;
    // A card deleted elsewhere leaves a null QPointer, which is skipped, so later cards move up at
    // the next placement.
    for (const QPointer<QWidget>& card : m_cards)
        if (card)
            list.append(card);
    return list;
}

void HomeCardGrid::setMetrics(const Metrics& metrics)
{
    if (metrics == m_metrics)
        return;
    m_metrics = metrics;
    placeCards();
    updateGeometry();
}

QSize HomeCardGrid::cellSize(int width) const
{
    // A width of 720 with spacing 16 gives cells of (720 - 16) / 2 = 352.
    const int cellWidth = qMax(1, (width - (kColumns - 1) * m_metrics.spacing) / kColumns);
    const int cellHeight = qMax(1, int(std::lround(cellWidth / m_metrics.aspectRatio)));
    return { cellWidth, cellHeight };
}

int HomeCardGrid::heightForWidth(int width) const
{
    const int count = int(cards().size());
    if (count == 0)
        return 0;
    // Rounds up: three cards need (3 + 1) / 2 = 2 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    return rows * cellSize(width).height() + (rows - 1) * m_metrics.spacing;
}

QSize HomeCardGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : 720;
    return { w, heightForWidth(w) };
}

QSize HomeCardGrid::minimumSizeHint() const
{
    return { 0, 0 };
}

void HomeCardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void HomeCardGrid::placeCards()
{
    const QSize cell = cellSize(width());
    const QList<QWidget*> list = cards();
    for (int i = 0; i < list.size(); ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        list[i]->setGeometry(column * (cell.width() + m_metrics.spacing), row * (cell.height() + m_metrics.spacing),
            cell.width(), cell.height());
    }
}
