#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class QAbstractButton;
class QVariantAnimation;

namespace platform {

// A full-window horizontal page carousel whose pages change with a circular colour reveal.
//
// Every page is a widget with a background colour. The carousel paints the colours; the page
// widgets paint only their content over them (their own background is switched off), so a page is
// typically a transparent widget with labels, pictures and buttons.
//
// At rest the current page is shown live over its colour, and the colour of the following page
// shows as a small circle, the next button (after the last page the colours start again with the
// first page's). The button has a square tap area over the circle and no icon or label; it turns
// to the following page, and on the last page it emits finishRequested() instead.
//
// While the pages move, the following page's colour grows as a circle from the button's centre
// until it fills the widget, and then the next colour's small circle comes up in its place. The
// following page shows inside the growing circle and the current one outside it, so each page's
// content stays on its own colour; each shrinks by pageScaleFactor() of its size per page of
// offset from rest and slides a fifth of the width per page in the direction of the movement.
// Meanwhile the pages are pictures rendered again on every step (so their animations go on) and
// take no input. The pages move:
//   - with next() / animateTo(), in duration() with easingCurve() (1 s, the "ease" curve);
//   - with a horizontal mouse or touch drag that starts anywhere the page does not take the mouse
//     itself (its buttons keep their clicks; a mostly vertical drag is left to the page): the
//     reveal follows the drag, and on release the carousel snaps to the nearest page, so a drag
//     past half a page turns it and a shorter one springs back, in the share of duration() that
//     matches the distance left (at least a quarter of it). A press during a movement catches
//     the pages where they are.
// The carousel stops at the first and the last page: no bounce and no wrap-around. Only the
// current page is shown at rest; the others are hidden, which pauses what they animate.
//
//     auto* carousel = new platform::PageRevealCarousel(screen);
//     carousel->setPages({ { firstPage, Qt::white }, { secondPage, purple }, { thirdPage, orange } });
//     connect(carousel, &platform::PageRevealCarousel::finishRequested, screen, &Screen::finish);
//
// Controls that a screen lays over the carousel (its own button over buttonRect(), say) belong in
// a sibling widget above it; such a button calls next().
class PageRevealCarousel : public QWidget {
    Q_OBJECT
public:
    struct Page {
        QWidget* widget = nullptr;
        QColor background;
    };

    explicit PageRevealCarousel(QWidget* parent = nullptr);
    ~PageRevealCarousel() override;

    // Replaces the pages and shows the first one at rest. The carousel takes ownership of the page
    // widgets (they become its children); pages of the previous set that are not in the new one are
    // deleted.
    void setPages(const QList<Page>& pages);
    int count() const { return int(m_pages.size()); }
    QWidget* page(int index) const;
    // The page's background colour, invalid for an index out of range.
    QColor pageColor(int index) const;
    QList<QColor> colors() const;

    // The page the carousel shows or is moving to: the target of a running animation, the nearest
    // page during a drag. -1 while there are no pages.
    int currentIndex() const { return m_currentIndex; }
    // Where the pages are, in pages: 1.5 is halfway between the second and the third page.
    qreal position() const { return m_position; }
    // True while a drag or an animation moves the pages.
    bool isMoving() const;

    // The next button: its centre is horizontally centred, at buttonVerticalPosition() of the
    // height (default 0.75); its circle has buttonRadius() (default 30) and its tap area is
    // buttonTapSize() (default 60 by 60) centred on it.
    void setButtonVerticalPosition(qreal fraction);
    qreal buttonVerticalPosition() const { return m_buttonVertical; }
    void setButtonRadius(qreal radius);
    qreal buttonRadius() const { return m_buttonRadius; }
    void setButtonTapSize(const QSize& size);
    QSize buttonTapSize() const { return m_buttonTapSize; }
    QPointF buttonCenter() const;
    QRect buttonRect() const;
    // The button widget over the tap area (object name "nextButton"): for an accessible name, a
    // tooltip, or to hide it when a screen draws a button of its own.
    QAbstractButton* nextButton() const;

    // How pages move when animated (default 1000 ms and easeCurve()).
    void setDuration(int milliseconds);
    int duration() const { return m_duration; }
    void setEasingCurve(const QEasingCurve& curve);
    QEasingCurve easingCurve() const { return m_easing; }
    // How much a page shrinks per page of offset from the centre (default 0.3).
    void setPageScaleFactor(qreal factor);
    qreal pageScaleFactor() const { return m_scaleFactor; }

    // The common "ease" timing curve: a cubic Bezier through (0.25, 0.1) and (0.25, 1).
    static QEasingCurve easeCurve();

public Q_SLOTS:
    // Shows the page at once, without a transition (an index out of range is clamped).
    void setCurrentIndex(int index);
    // Moves to the page in duration() (clamped to the pages); a running animation is retargeted.
    void animateTo(int index);
    // The next button's action: the following page, or finishRequested() on the last page.
    // Ignored while the pages move, so a double click turns one page only.
    void next();

Q_SIGNALS:
    void currentIndexChanged(int index);
    void positionChanged(qreal position);
    // The pages came to rest at index after a movement (also after springing back to the same page).
    void pageChangeFinished(int index);
    // The next button was used on the last page.
    void finishRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class TransitionLayer;
    class NextButton;
    friend class TransitionLayer;
    friend class NextButton;

    enum class PagePart { Whole, InsideCircle, OutsideCircle };
    void paintScene(QPainter& painter, bool withPages) const;
    void paintPage(QPainter& painter, const QPixmap& snapshot, qreal offset, PagePart part, qreal radius) const;
    QColor buttonColor() const;
    void setPosition(qreal position);
    void setIndex(int index);
    void startAnimation(int target, int milliseconds);
    void beginMoving();
    void rest(int index);
    void settle(int index);
    void layoutChildren();
    void showPagesAround();
    void takeSnapshots();
    int clampIndex(int index) const;

    QList<Page> m_pages;
    int m_currentIndex = -1;
    qreal m_position = 0;

    qreal m_buttonVertical = 0.75;
    qreal m_buttonRadius = 30;
    QSize m_buttonTapSize { 60, 60 };
    int m_duration = 1000;
    QEasingCurve m_easing;
    qreal m_scaleFactor = 0.3;

    QVariantAnimation* m_animation = nullptr;
    TransitionLayer* m_layer = nullptr;
    NextButton* m_button = nullptr;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint; // global position of the press, or where the drag took over
    qreal m_pressPosition = 0;

    // The two pages on either side of position() while moving, rendered at full size in device
    // pixels (with a device pixel ratio of 1: the painting scales them).
    QPixmap m_snapshotBefore;
    QPixmap m_snapshotAfter;
};

}
