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

#include "presentation/screens/dashboard/pages/vle/webview_classes/scrollable_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_geometry.h"

class QVariantAnimation;

namespace platform {
class Clock;
class ScheduledCall;
}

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
