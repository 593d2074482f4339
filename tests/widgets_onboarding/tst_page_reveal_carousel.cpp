#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

#include "platform/widgets/page_reveal_carousel.h"
#include "platform/widgets/vector_animation_view.h"
#include "screen_capture.h"
#include "test_out.h"

using namespace Qt::StringLiterals;
using platform::PageRevealCarousel;

namespace {
const QColor kFirst(0xFF, 0xFF, 0xFF);
const QColor kSecond(0x9E, 0x62, 0xB9);
const QColor kThird(0xD7, 0x83, 0x4F);

// Three empty pages, so that every pixel is the carousel's own colour painting.
std::unique_ptr<PageRevealCarousel> plainCarousel(QSize size = QSize(400, 300))
{
    auto carousel = std::make_unique<PageRevealCarousel>();
    QList<PageRevealCarousel::Page> pages;
    for (const QColor& color : { kFirst, kSecond, kThird }) {
        auto* page = new QWidget;
        page->setObjectName(u"page"_s + QString::number(pages.size()));
        pages.append({ page, color });
    }
    carousel->setPages(pages);
    carousel->setDuration(200);
    carousel->resize(size);
    carousel->show();
    return carousel;
}

QColor pixel(PageRevealCarousel& carousel, QPointF at)
{
    return carousel.grab().toImage().pixelColor(at.toPoint());
}

// A mouse drag through the window, so the events take the real way: to the widget under the
// mouse (a page, or a child of it), which holds the press's grab, and up to the carousel. `by`
// moves by `pages` widths (negative: leftwards, to the following page) in small steps, after
// taking up the drag threshold.
class Drag {
public:
    Drag(PageRevealCarousel& carousel, QPoint start)
        : m_carousel(carousel)
        , m_window(carousel.window()->windowHandle())
        , m_point(start)
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, local(m_point));
    }
    void by(qreal pages)
    {
        const int sign = pages < 0 ? -1 : 1;
        if (!m_tookThreshold) {
            m_point.rx() += sign * (QApplication::startDragDistance() + 1);
            QTest::mouseMove(m_window, local(m_point));
            m_tookThreshold = true;
        }
        const int end = m_point.x() + int(pages * m_carousel.width());
        while (m_point.x() != end) {
            m_point.rx() += sign * std::min(10, std::abs(end - m_point.x()));
            QTest::mouseMove(m_window, local(m_point));
        }
    }
    void release() { QTest::mouseRelease(m_window, Qt::LeftButton, {}, local(m_point)); }

private:
    QPoint local(QPoint p) const { return m_carousel.mapTo(m_carousel.window(), p); }

    PageRevealCarousel& m_carousel;
    QWindow* m_window;
    QPoint m_point;
    bool m_tookThreshold = false;
};

QPoint dragStart(const PageRevealCarousel& c)
{
    return QPoint(c.width() / 2, c.height() / 3); // away from the next button
}

// A page like the screens build: a heading, a text and an animation over the page colour.
QWidget* samplePage(const QString& heading, const QString& text, const QString& animation, const QColor& ink)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* view = new platform::VectorAnimationView;
    view->setSource(testout::lottieAsset(animation));
    view->setMinimumHeight(200);
    layout->addWidget(view, 1);
    const QString style = u"color: %1; background: transparent;"_s.arg(ink.name());
    auto* title = new QLabel(heading);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(style + u"font-size: 26px; font-weight: bold;"_s);
    auto* body = new QLabel(text);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    body->setStyleSheet(style + u"font-size: 15px;"_s);
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addSpacing(150); // leave the button's place free
    return page;
}
}

class TstPageRevealCarousel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextAndAnimateTo();
    void nextButtonTurnsAndFinishes();
    void dragSnaps_data();
    void dragSnaps();
    void catchesAndLeavesVerticalDrags();
    void revealGrowsFromTheButton();
    void pagesShrinkWhileMoving();
    void screenshots();
};

void TstPageRevealCarousel::nextAndAnimateTo()
{
    auto carousel = plainCarousel();
    QSignalSpy index(carousel.get(), &PageRevealCarousel::currentIndexChanged);
    QSignalSpy finished(carousel.get(), &PageRevealCarousel::pageChangeFinished);
    QCOMPARE(carousel->count(), 3);
    QCOMPARE(carousel->currentIndex(), 0);
    QVERIFY(carousel->page(0)->isVisible());
    QVERIFY(!carousel->page(1)->isVisible());

    carousel->next();
    QCOMPARE(carousel->currentIndex(), 1); // the target, from the start of the movement
    QVERIFY(carousel->isMoving());
    carousel->next(); // a second click while moving turns no further page
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
    QCOMPARE(carousel->position(), 1.0);
    QVERIFY(!carousel->isMoving());
    QVERIFY(carousel->page(1)->isVisible());
    QVERIFY(!carousel->page(0)->isVisible());

    carousel->animateTo(0);
    QTRY_COMPARE(finished.size(), 2);
    carousel->animateTo(2); // two pages in one movement
    QTRY_COMPARE(finished.size(), 3);
    QCOMPARE(finished.last().first().toInt(), 2);
    QCOMPARE(index.size(), 3);
    QCOMPARE(index.last().first().toInt(), 2);

    carousel->animateTo(7); // clamped to the last page, where the carousel already is
    QVERIFY(!carousel->isMoving());
    carousel->setCurrentIndex(0); // a jump, without a movement
    QCOMPARE(carousel->currentIndex(), 0);
    QVERIFY(!carousel->isMoving());
    QCOMPARE(finished.size(), 3);
    QCOMPARE(carousel->colors(), (QList<QColor> { kFirst, kSecond, kThird }));
}

void TstPageRevealCarousel::nextButtonTurnsAndFinishes()
{
    auto carousel = plainCarousel();
    QSignalSpy finish(carousel.get(), &PageRevealCarousel::finishRequested);
    QAbstractButton* button = carousel->nextButton();
    QCOMPARE(button->objectName(), u"nextButton"_s);
    // A 60 by 60 tap area centred horizontally at three quarters of the height.
    QCOMPARE(button->geometry(), QRect(170, 195, 60, 60));
    QCOMPARE(carousel->childAt(200, 225), button);

    for (int page = 1; page <= 2; ++page) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(carousel->currentIndex(), page);
        QTRY_VERIFY(!carousel->isMoving());
    }
    QCOMPARE(finish.size(), 0);
    QTest::mouseClick(button, Qt::LeftButton); // on the last page it finishes instead
    QCOMPARE(finish.size(), 1);
    QCOMPARE(carousel->currentIndex(), 2);
    QVERIFY(!carousel->isMoving());

    carousel->setButtonVerticalPosition(0.5);
    QCOMPARE(carousel->buttonRect(), QRect(170, 120, 60, 60));
    QCOMPARE(button->geometry(), carousel->buttonRect());
}

void TstPageRevealCarousel::dragSnaps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<qreal>("pages"); // negative drags leftwards, towards the following page
    QTest::addColumn<int>("expected");
    QTest::addColumn<qreal>("furthest"); // where the drag took the pages

    QTest::newRow("past half turns the page") << 0 << -0.6 << 1 << 0.6;
    QTest::newRow("short drag springs back") << 0 << -0.2 << 0 << 0.2;
    QTest::newRow("past half back") << 1 << 0.6 << 0 << 0.4;
    QTest::newRow("short drag back springs back") << 1 << 0.3 << 1 << 0.7;
    QTest::newRow("two pages in one drag") << 0 << -1.7 << 2 << 1.7;
    QTest::newRow("no bounce before the first page") << 0 << 0.5 << 0 << 0.0;
    QTest::newRow("no wrap after the last page") << 2 << -0.8 << 2 << 2.0;
}

void TstPageRevealCarousel::dragSnaps()
{
    QFETCH(int, start);
    QFETCH(qreal, pages);
    QFETCH(int, expected);
    QFETCH(qreal, furthest);
    auto carousel = plainCarousel();
    carousel->setCurrentIndex(start);
    QSignalSpy finished(carousel.get(), &PageRevealCarousel::pageChangeFinished);

    Drag drag(*carousel, dragStart(*carousel));
    drag.by(pages);
    QVERIFY(qAbs(carousel->position() - furthest) < 0.01);
    QCOMPARE(carousel->currentIndex(), expected); // the page a release would settle on
    drag.release();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), expected);
    QCOMPARE(carousel->currentIndex(), expected);
    QCOMPARE(carousel->position(), qreal(expected));
    QVERIFY(carousel->page(expected)->isVisible());
}

void TstPageRevealCarousel::catchesAndLeavesVerticalDrags()
{
    auto carousel = plainCarousel();
    QWindow* window = carousel->windowHandle();
    const QPoint start = dragStart(*carousel);

    // A mostly vertical drag belongs to the page.
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 120; dy += 10)
        QTest::mouseMove(window, start + QPoint(-dy / 4, dy));
    QVERIFY(!carousel->isMoving());
    QCOMPARE(carousel->position(), 0.0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(-30, 120));

    // A press during an animation holds the pages where they are; the release snaps to the nearest.
    carousel->setDuration(2000);
    carousel->next();
    QTRY_VERIFY(carousel->position() > 0.6);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    const qreal caught = carousel->position();
    QTest::qWait(100);
    QCOMPARE(carousel->position(), caught);
    QVERIFY(carousel->isMoving());
    QTest::mouseRelease(window, Qt::LeftButton, {}, start);
    QTRY_VERIFY(!carousel->isMoving());
    QCOMPARE(carousel->currentIndex(), 1);
    QCOMPARE(carousel->position(), 1.0);
}

void TstPageRevealCarousel::revealGrowsFromTheButton()
{
    auto carousel = plainCarousel();
    carousel->setDuration(600);
    const QPointF center = carousel->buttonCenter();
    QCOMPARE(center, QPointF(200, 225));
    const QPointF ring = center + QPointF(0, -60); // outside the resting circle of radius 30
    const QPointF corner(4, 4);

    // At rest: the following page's colour as a small circle on the current page's colour.
    QCOMPARE(pixel(*carousel, center), kSecond);
    QCOMPARE(pixel(*carousel, center + QPointF(24, 0)), kSecond);
    QCOMPARE(pixel(*carousel, center + QPointF(36, 0)), kFirst);
    QCOMPARE(pixel(*carousel, ring), kFirst);

    carousel->next();
    QCOMPARE(pixel(*carousel, ring), kFirst); // just started
    QTRY_VERIFY(carousel->position() >= 0.45);
    QVERIFY(carousel->position() < 0.9);
    QCOMPARE(pixel(*carousel, ring), kSecond); // the circle has grown past it
    QCOMPARE(pixel(*carousel, corner), kFirst); // but does not fill the window yet
    QTRY_VERIFY(!carousel->isMoving());
    QCOMPARE(pixel(*carousel, corner), kSecond);
    QCOMPARE(pixel(*carousel, ring), kSecond);
    QCOMPARE(pixel(*carousel, center), kThird); // the new next button

    // On the last page the button shows the first page's colour again.
    carousel->setCurrentIndex(2);
    QCOMPARE(pixel(*carousel, center), kFirst);
    QCOMPARE(pixel(*carousel, corner), kThird);

    // A drag reveals progressively too.
    carousel->setCurrentIndex(0);
    Drag drag(*carousel, dragStart(*carousel));
    drag.by(-0.1);
    QCOMPARE(pixel(*carousel, ring), kFirst);
    drag.by(-0.3);
    QCOMPARE(pixel(*carousel, ring), kSecond);
    QCOMPARE(pixel(*carousel, corner), kFirst);
    drag.release();
}

void TstPageRevealCarousel::pagesShrinkWhileMoving()
{
    // Two 400 by 300 pages, each with a black 100 by 100 block in its middle.
    const auto blockPage = [] {
        auto* page = new QWidget;
        auto* block = new QWidget(page);
        block->setAutoFillBackground(true);
        QPalette palette = block->palette();
        palette.setColor(QPalette::Window, Qt::black);
        block->setPalette(palette);
        block->setGeometry(150, 100, 100, 100);
        return page;
    };
    auto carousel = std::make_unique<PageRevealCarousel>();
    carousel->setPages({ { blockPage(), kFirst }, { blockPage(), kSecond } });
    carousel->resize(400, 300);
    carousel->show();
    const QColor black(Qt::black);
    QCOMPARE(pixel(*carousel, QPointF(200 + 49, 150)), black);

    // A quarter of a page. The current page shrinks by 0.3 / 4 and slides left by a fifth of a
    // quarter of the width: its block spans x 133.75 to 226.25 and y 103.75 to 196.25, and it
    // shows only outside the circle (radius 75 around the button at 200, 225) where the next page
    // shows, shrunk by 0.3 * 3 / 4 and still 60 pixels to the right (block x 221 to 299).
    Drag drag(*carousel, QPoint(200, 60));
    drag.by(-0.25);
    QCOMPARE(carousel->position(), 0.25);
    QCOMPARE(pixel(*carousel, QPointF(136, 110)), black);
    QVERIFY(pixel(*carousel, QPointF(131, 110)) != black);
    QVERIFY(pixel(*carousel, QPointF(180, 101)) != black);
    QCOMPARE(pixel(*carousel, QPointF(200, 190)), kSecond); // the current page is cut by the circle
    QCOMPARE(pixel(*carousel, QPointF(250, 175)), black); // the next page inside the circle
    QVERIFY(pixel(*carousel, QPointF(290, 120)) != black); // but not outside it
    drag.release();
    QTRY_VERIFY(!carousel->isMoving());
    QCOMPARE(carousel->currentIndex(), 0);
    QCOMPARE(pixel(*carousel, QPointF(200 + 49, 150)), black);
}

void TstPageRevealCarousel::screenshots()
{
    const QColor ink(0x1D, 0x27, 0x3B);
    for (const QSize size : { QSize(1280, 720), QSize(480, 860) }) {
        PageRevealCarousel carousel;
        carousel.setPages({
            { samplePage(u"Attendance"_s, u"Review your daily presence in class at a glance."_s, u"attendance"_s, ink),
                kFirst },
            { samplePage(u"Inquiry"_s, u"Ask your questions and follow the answers."_s, u"inquiry"_s, Qt::white),
                kSecond },
            { samplePage(u"Timetable"_s, u"Your classes of the week, always with you."_s, u"timetable"_s, ink),
                kThird },
        });
        carousel.resize(size);
        carousel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&carousel));
        QTest::qWait(300); // let the animations run a little
        const QString prefix = u"widgets_onboarding/carousel_%1x%2_"_s.arg(size.width()).arg(size.height());
        QVERIFY(screen::saveScreenshot(carousel, prefix + u"rest"_s));

        Drag drag(carousel, QPoint(size.width() / 2, size.height() / 4));
        for (const qreal step : { 0.25, 0.3 }) {
            drag.by(-step);
            const int percent = int(std::lround(carousel.position() * 100));
            QVERIFY(screen::saveScreenshot(carousel, prefix + u"moving_%1"_s.arg(percent)));
        }
        drag.release();
        QTRY_VERIFY(!carousel.isMoving());
        carousel.setCurrentIndex(2);
        QVERIFY(screen::saveScreenshot(carousel, prefix + u"last"_s));
    }
}

QTEST_MAIN(TstPageRevealCarousel)
#include "tst_page_reveal_carousel.moc"
