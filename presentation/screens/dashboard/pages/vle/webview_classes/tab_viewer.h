#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_geometry.h"

class QVariantAnimation;

namespace platform {
class Clock;
class ScheduledCall;
}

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

// The tab switcher: every tab as a card in a stack that a drag or a fling moves (later cards over
// earlier ones), one widget that paints them all. A tap on a card picks its tab; its close sign
// asks for the tab to be closed. The fling runs on the clock's 16-ms steps.
//
// From the keyboard one card is the selected one, ringed while the switcher has the focus: the
// arrows (and Home, End) select another and lay the stack open at it, Enter or Space picks it,
// Delete closes it. Escape is left to the screen, which closes the switcher.
class TabViewer final : public QWidget {
    Q_OBJECT
public:
    explicit TabViewer(int currentIndex, QWidget* parent = nullptr);
    TabViewer(int currentIndex, platform::Clock& clock, QWidget* parent = nullptr);
    ~TabViewer() override;

    // The cards in tab order. Fewer than before: a tab was closed and the stack closes up; more:
    // the new ones start at the foot.
    void setCards(QList<TabViewerCard> cards);
    const QList<TabViewerCard>& cards() const { return m_cards; }

    int currentIndex() const { return m_currentIndex; }
    const TabViewerGeometry& geometry() const { return m_geometry; }
    bool initialised() const { return m_initialised; }
    bool isFlinging() const { return m_flingTimer != nullptr; }

    // The first layout, once the body has its size (done on the first show otherwise).
    void initialize();
    // Moves the stack by `dy` and stops a running fling, as a drag does.
    void updatePositions(double dy);
    // Lets the stack run on at `pixelsPerSecond` (negative: up), as the end of a drag does.
    void fling(double pixelsPerSecond);

    // Where card `index` is drawn now.
    ScrollableTab scrollableTab(int index) const;
    // The card a switcher point lies on (the topmost one there), or -1.
    int cardAt(QPointF point) const;

    // The card the keys act on; -1 without cards.
    int selectedIndex() const;
    // Selects card `index` (kept within the cards) and lays the stack open at it: the cards up to it
    // at their top rests, the later ones at the foot.
    void selectCard(int index);

    // The drag's speed in pixels per second from its last moves: (time in ms, y) pairs in order.
    static double dragSpeed(const QList<QPointF>& samples);

Q_SIGNALS:
    // The card of tab `index` was tapped.
    void tapped(int index);
    // The close sign of tab `index` was pressed.
    void closeRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CardLook {
        QColor barColor;
        QVariantAnimation* animation = nullptr;
        QByteArray source; // the JPEG the picture was decoded from
        QImage picture;
    };

    CardLook& lookOf(const TabViewerCard& card);
    void stopFling();
    void flingTick();
    void scheduleFlingTick();

    platform::Clock& m_clock;
    int m_currentIndex;
    QList<TabViewerCard> m_cards;
    QHash<QUuid, CardLook> m_looks;
    TabViewerGeometry m_geometry;
    bool m_initialised = false;
    TabViewerFling m_fling;
    std::unique_ptr<platform::ScheduledCall> m_flingTimer;

    // The selected card's tab, so that the selection stays with it while other cards go.
    QUuid m_selected;

    // The press in progress.
    int m_pressedCard = -1;
    bool m_pressedClose = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_lastY = 0;
    QList<QPointF> m_dragSamples; // (time in ms, y)
};
