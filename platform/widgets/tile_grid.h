#pragma once

#include <QList>
#include <QWidget>

namespace platform {

// Tiles in rows of a fixed number of columns with even gaps between them, each tile as wide as
// its column and at least as high as it is wide times the aspect (1: square); a row grows to the
// tallest height-for-width of its tiles. As high as its rows at its width; no height while hidden.
class TileGrid final : public QWidget {
    Q_OBJECT
public:
    explicit TileGrid(int columns, int spacing, QWidget* parent = nullptr);

    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setSpacing(int spacing);
    // Tile height over tile width; rows are never lower than this.
    void setAspect(double heightOverWidth);

    // The grid takes `tile` and places it after the others.
    void addTile(QWidget* tile);
    // Deletes every tile (later, from the event loop).
    void clear();
    const QList<QWidget*>& tiles() const { return m_tiles; }
    // The width of one column when the grid is `width` wide.
    int tileWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The height of each row at `width`.
    QList<int> rowHeights(int width) const;
    void place();

    int m_columns;
    int m_spacing;
    double m_aspect = 1.0;
    QList<QWidget*> m_tiles;
};

}
