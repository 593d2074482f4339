#pragma once

#include <QColor>
#include <QWidget>

// A filled pill of the drawer (a circle when it is square): behind a label, or the ring around the
// student's picture.
class DrawerChip final : public QWidget {
    Q_OBJECT
public:
    DrawerChip(const QColor& color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
