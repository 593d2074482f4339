#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUuid>

#include <optional>

class QPainter;

// What the switcher shows of one tab.
struct TabViewerCard {
    QUuid identity; // the tab's, so a card keeps its animation and picture while others come and go
    QString title; // the page's title, else its address, else empty
    bool current = false;
    bool incognito = false;
    std::optional<QByteArray> screenshot; // JPEG

    // The title bar's colour: the app's blue for the current tab, black for an incognito one.
    QColor titleBarColor() const;
    // The colour of the title and the close sign on that bar.
    QColor foregroundColor() const;
};

// One card in the switcher: the size of the switcher's body, placed at its top, drawn at 95 % about
// its centre and at its own scale about its top centre. Maps between the card's own coordinates
// and the switcher's, for painting and for finding what a press hit.
class ScrollableTab {
public:
    static constexpr double kTitleBarHeight = 44;
    static constexpr double kCloseButtonSize = 30;
    static constexpr double kOuterScale = 0.95;

    ScrollableTab(QSizeF body, double top, double scale);

    double top() const { return m_top; }
    // The card's own coordinates (0,0 to the body's size) to the switcher's.
    const QTransform& transform() const { return m_transform; }
    QRectF cardRect() const { return QRectF(QPointF(0, 0), m_body); }
    QRectF titleBarRect() const;
    QRectF closeButtonRect() const;
    // Whether a switcher point lies on the card, on its close button.
    bool contains(QPointF point) const;
    bool onCloseButton(QPointF point) const;

    // Paints the card with its shadow; `barColor` is the title bar's colour of the moment.
    void paint(QPainter& painter, const TabViewerCard& card, const QColor& barColor, const QImage& screenshot,
        double shadowOpacity) const;

private:
    QSizeF m_body;
    double m_top;
    QTransform m_transform;
};
