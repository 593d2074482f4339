#pragma once

#include <QScrollArea>
#include <QWidget>

class QVBoxLayout;

// The centred, scrollable column of the sign-in screens: `column` sits in the middle of the
// area, `widthFraction` of the area wide, and the area scrolls vertically when the column is
// higher than the window. The area and its viewport paint nothing, so the page's background and
// decorations show around the column.
class CenteredScrollColumn final : public QScrollArea {
    Q_OBJECT
public:
    CenteredScrollColumn(QWidget* column, double widthFraction, QWidget* parent = nullptr);

    QWidget* column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_column;
    double m_widthFraction;
};

// A vertical gap of a share of the window height (optionally grown or shrunk with the window as
// getResponsiveDimension does), kept as the window's size changes.
class WindowGap final : public QWidget {
    Q_OBJECT
public:
    WindowGap(double heightFraction, bool responsive = false, QWidget* parent = nullptr);

private:
    void applyMetrics();

    double m_fraction;
    bool m_responsive;
};
