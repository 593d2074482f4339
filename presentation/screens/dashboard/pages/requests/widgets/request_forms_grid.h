#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The cells of the request-forms grid: columns by the window's width, 22 pixels between rows and
// columns, every cell 1.3 times as wide as it is high. As high as its rows; the page scrolls.
class RequestFormsGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 22;
    static constexpr double kAspectRatio = 1.3;

    // 4 above 1200 logical pixels, 3 above 900, 2 above 600, else 1.
    static int columnsFor(double windowWidth);

    explicit RequestFormsGrid(QWidget* parent = nullptr);

    // Takes `cells` in their order, deleting those it held.
    void setCells(const QList<QWidget*>& cells);
    QList<QWidget*> cells() const;
    // Columns for the window's width now.
    int columns() const;
    QSize cellSize(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Places the cells again (the window's width changed).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<QPointer<QWidget>> m_cells;
};
