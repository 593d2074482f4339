/*
 * Checks the tab switcher's stack of cards, from its plain arithmetic up to the shown page. The
 * lower tests drive TabViewerGeometry and TabViewerFling by hand, where the card tops and a
 * focused index are the state that matters. Others put these into a TabViewer with cards and a
 * manual clock, and the upper ones build a page or toolbar on a BrowserModel and click it. There a
 * click goes from widget to model and comes back as changed cards, counts and visibility, so the
 * tests read both ends.
 */
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "platform/time/clock.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_tab_count.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_app_bar.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_geometry.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer_page.h"
#include "../widgets_shell/screenshot.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Tops = QList<double>;

namespace {

// Viewer height for the plain geometry tests; with it the last three foot rests are 420, 480 and
// 540.
constexpr double kHeight = 600;

std::unique_ptr<WebViewModel> tabAt(const QString& url, const QString& title = {})
{
    WebViewModelValues values;
    values.url = QUrl(url);
    auto model = std::make_unique<WebViewModel>(std::move(values));
    // An empty title is not set at all, so the model stays without one and its card falls back to
    // the address, which tapPicksTheTab relies on.
    if (!title.isEmpty())
        model->setTitle(title);
    return model;
}

// A page-like picture: a coloured header band and a few grey text lines, as JPEG.
QByteArray pagePicture(const QColor& band, const QString& heading)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 1200, 90, band);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(36);
    p.setFont(f);
    p.drawText(QRect(30, 0, 1100, 90), Qt::AlignVCenter, heading);
    // The bar widths cycle through 700, 820 and 940, and the last bar ends at y 698, so all twelve
    // stay inside the 1200 by 800 picture.
    for (int i = 0; i < 12; ++i)
        p.fillRect(30, 130 + i * 50, 700 + (i % 3) * 120, 18, QColor(0xd0, 0xd4, 0xdc));
    // The painter has to finish before the image it draws on is read for saving.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return jpeg;
}

// A press and release with the times a real mouse gives, so a drag has a speed.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF pos, quint64 ms)
{
    // Qt's buttons argument is the state after the event, so a release reports none held while a
    // press or move still holds the left one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    // The drag speed is distance over time, and samples with equal times give a speed of 0, so a
    // drag without distinct timestamps would not fling.
    event.setTimestamp(ms);
    // sendEvent delivers before it returns, so callers can check the viewer straight afterwards.
    QApplication::sendEvent(widget, &event);
}

// A point on the visible strip of card `index`: just under its top edge, in the middle.
QPoint onCard(const TabViewer& viewer, int index)
{
    // Stacked tops are only 10 px apart, so a point much further down could land on the card lying
    // over this one. The 4 px are in the card's own coordinates and go through its transform.
    return viewer.scrollableTab(index).transform().map(QPointF(viewer.width() / 2.0, 4)).toPoint();
}

// The rectangle is in card coordinates and is mapped with the card's current transform. The result
// is good for the present layout only, so ask again after cards have moved or closed.
QPoint onCloseButton(const TabViewer& viewer, int index)
{
    const ScrollableTab tab = viewer.scrollableTab(index);
    return tab.transform().map(tab.closeButtonRect().center()).toPoint();
}

// A browser with tabs of these titles (each at its own address), the switcher asked for.
void openTabs(BrowserModel& browser, const QStringList& titles)
{
    // The lowercased title becomes the address path, so "One" opens at /one. The last tab added
    // ends up as the current one.
    for (const QString& title : titles)
        browser.addTab(tabAt(u"https://vle.example/"_s + title.toLower(), title));
    browser.setShowTabScroller(true);
}

// The switcher page at `size`, shown.
std::unique_ptr<TabViewerPage> showSwitcher(
    BrowserModel& browser, QSize size, platform::Clock& clock = platform::Clock::system())
{
    auto page = std::make_unique<TabViewerPage>(browser, clock);
    page->resize(size);
    page->show();
    // QVERIFY cannot be used here because it returns without a value on failure, so a page that
    // never appears is reported as null and callers check the pointer.
    if (!QTest::qWaitForWindowExposed(page.get()))
        return nullptr;
    return page;
}

}

// Qt Test runs the private slots as tests in declaration order; a slot ending in _data is not a
// test itself but fills the rows for the slot of the same name.
class TstTabViewer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialLayout_data();
    void initialLayout();
    void scaleAndShadow();
    void updatePositions_data();
    void updatePositions();
    void fling();
    void flingOnTheWidgetClock();
    void dragSpeed();
    void closingAndAddingCards();
    void tapPicksTheTab();
    void closingTheOnlyCardClosesTheSwitcher();
    void tabAddedWhileShown();
    void switcherToolbar();
    void dragMovesTheStack();
    void screenshots_data();
    void screenshots();
};

// Cards up to the current one start at their top rests, and later ones wait at the foot, 60 apart
// and counted from the end. With five cards and index 1 current that gives 0, 10, then 600 - 180,
// 600 - 120 and 600 - 60.
void TstTabViewer::initialLayout_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("current");
    QTest::addColumn<Tops>("tops");
    QTest::newRow("three, last current") << 3 << 2 << Tops { 0, 10, 20 };
    QTest::newRow("three, first current") << 3 << 0 << Tops { 0, kHeight - 120, kHeight - 60 };
    QTest::newRow("five, second current") << 5 << 1 << Tops { 0, 10, kHeight - 180, kHeight - 120, kHeight - 60 };
    QTest::newRow("one") << 1 << 0 << Tops { 0 };
}

void TstTabViewer::initialLayout()
{
    QFETCH(int, cards);
    QFETCH(int, current);
    QFETCH(Tops, tops);
    TabViewerGeometry g;
    g.initialize(cards, current, kHeight);
    QCOMPARE(g.cardTops, tops);
    QCOMPARE(g.focusedIndex, current);
}

void TstTabViewer::scaleAndShadow()
{
    TabViewerGeometry g;
    g.initialize(3, 2, kHeight);
    // The scale grows with the distance from the top: a card at 20 gets 0.08 + 0.85 = 0.93.
    QCOMPARE(TabViewerGeometry::scaleFor(g.cardTops[2]), 20 / 250.0 + 0.85);
    QCOMPARE(TabViewerGeometry::scaleFor(0), 0.85);
    QCOMPARE(TabViewerGeometry::scaleFor(200), 1.0); // 200/250 + 0.85 is held at 1
    QCOMPARE(TabViewerGeometry::scaleFor(kHeight - 60), 1.0); // under the "height - 230" line too
    // The focused card here is also the last one and gets 0.2; the 0.15 below is for a focused
    // card that still has another after it.
    QCOMPARE(g.shadowOpacity(2), 0.2);
    QCOMPARE(g.shadowOpacity(0), 0.2);

    // Six cards: the focused middle one 0.15; from the fourth on, only cards below 20 cast one,
    // also those with three or more cards after them.
    g.cardTops = { 0, 10, 20, 20, 300, 540 };
    g.focusedIndex = 4;
    QCOMPARE(g.shadowOpacity(4), 0.15);
    // Card 3 sits exactly at 20, which does not count as below 20, and it has only two cards after
    // it, so neither condition gives it a shadow.
    QCOMPARE(g.shadowOpacity(3), 0.0);
    QCOMPARE(g.shadowOpacity(5), 0.2);
    g.cardTops = { 0, 10, 20, 100, 300, 540, 540 };
    g.focusedIndex = 6;
    QCOMPARE(g.shadowOpacity(3), 0.2); // three cards after it
}

// Each row is one move by dy, negative being upward, from a hand-made stack. The stop column is
// the expected return value: true means that there is nothing left to move in that direction.
void TstTabViewer::updatePositions_data()
{
    QTest::addColumn<Tops>("tops");
    QTest::addColumn<int>("focused");
    QTest::addColumn<double>("dy");
    QTest::addColumn<Tops>("expectedTops");
    QTest::addColumn<int>("expectedFocused");
    QTest::addColumn<bool>("stop");
    const double h = kHeight;
    QTest::newRow("first card pulled down stays")
        << Tops { 0, 480, 540 } << 0 << 30.0 << Tops { 0, 480, 540 } << 0 << true;
    // The first card cannot leave 0, so the same move goes to the second, 480 - 30 = 450, which
    // also takes the focus.
    QTest::newRow("first card pushed up hands over to the second")
        << Tops { 0, 480, 540 } << 0 << -30.0 << Tops { 0, 450, 540 } << 1 << false;
    // 25 - 30 would be -5, so the card is held at its rest of 10. The rest of the move is not
    // passed on: the third card takes the focus but stays at 540.
    QTest::newRow("second card up to its rest hands over to the third")
        << Tops { 0, 25, 540 } << 1 << -30.0 << Tops { 0, 10, 540 } << 2 << false;
    // The same clamp as above, but with no next card to take the focus, so the move reports a
    // stop.
    QTest::newRow("second card of two stops at its rest")
        << Tops { 0, 25 } << 1 << -30.0 << Tops { 0, 10 } << 1 << true;
    // The third card's rest is 20, so 30 - 30 is held there and the focus moves on.
    QTest::newRow("third card up to its rest hands over to the fourth")
        << Tops { 0, 10, 30, 540 } << 2 << -30.0 << Tops { 0, 10, 20, 540 } << 3 << false;
    QTest::newRow("last card at its rest pushed up changes nothing")
        << Tops { 0, 10, 20 } << 2 << -30.0 << Tops { 0, 10, 20 } << 2 << true;
    QTest::newRow("a card moves freely between its rests")
        << Tops { 0, 10, 300 } << 2 << -50.0 << Tops { 0, 10, 250 } << 2 << false;
    // 500 + 200 is held at 540. Reaching the foot is not a stop, unlike the last card reaching its
    // top rest.
    QTest::newRow("a card dragged down stops at its foot rest")
        << Tops { 0, 10, 500 } << 2 << 200.0 << Tops { 0, 10, h - 60 } << 2 << false;
    // The third of five cards has two more below it, so 20 + 500 is held at 600 - 3 * 60 = 420 and
    // leaves room for their title strips.
    QTest::newRow("an earlier card stops at its own foot rest")
        << Tops { 0, 10, 20, 300, 540 } << 2 << 500.0 << Tops { 0, 10, h - 180, 300, 540 } << 2 << false;
}

void TstTabViewer::updatePositions()
{
    QFETCH(Tops, tops);
    QFETCH(int, focused);
    QFETCH(double, dy);
    QFETCH(Tops, expectedTops);
    QFETCH(int, expectedFocused);
    QFETCH(bool, stop);
    TabViewerGeometry g;
    g.cardTops = tops;
    g.focusedIndex = focused;
    // The move changes the geometry in place, so its return value is taken first and the tops and
    // focus are read afterwards.
    QCOMPARE(g.updatePositions(dy, kHeight), stop);
    QCOMPARE(g.cardTops, expectedTops);
    QCOMPARE(g.focusedIndex, expectedFocused);
}

void TstTabViewer::fling()
{
    // Two cards, the first current: the upward fling moves the second card up from its foot.
    TabViewerGeometry g;
    g.initialize(2, 0, 1000);
    // The speed is in pixels per second and becomes a move per 16 ms frame: -625 * 0.016 = -10.
    // The step of 1.5 works against it on each frame.
    TabViewerFling fling = TabViewerFling::fromSpeed(-625);
    QList<double> moves;
    double before = g.cardTops[1];
    // The call that returns false makes no further move here, so the loop records just the real
    // ones.
    while (fling.advance(g, 1000)) {
        moves << g.cardTops[1] - before;
        before = g.cardTops[1];
    }
    // After -1 the next step would turn the velocity to +0.5, so the fling ends instead of running
    // backwards. The seven moves add up to -38.5.
    QCOMPARE(moves, (QList<double> { -10, -8.5, -7, -5.5, -4, -2.5, -1 }));
    QCOMPARE(g.cardTops[1], 940 - 38.5);

    // Downward it slows down the other way; a speed of 0 is over at once.
    TabViewerFling down = TabViewerFling::fromSpeed(187.5);
    // 187.5 * 0.016 = 3, and the step takes the opposite sign so that it still brakes.
    QCOMPARE(down.velocity, 3.0);
    QCOMPARE(down.step, -1.5);
    QVERIFY(down.running());
    QVERIFY(!TabViewerFling::fromSpeed(0).running());

    // A move that brings the last card to its rest ends the fling early.
    TabViewerGeometry near;
    near.cardTops = { 0, 10, 30 };
    near.focusedIndex = 2;
    TabViewerFling fast = TabViewerFling::fromSpeed(-1250);
    // The first move is -1250 * 0.016 = -20, which would put the card at 10; it is held at 20, and
    // as it is the last card the fling is over although velocity remains.
    QVERIFY(!fast.advance(near, kHeight));
    QCOMPARE(near.cardTops[2], 20.0);
}

void TstTabViewer::flingOnTheWidgetClock()
{
    // Time moves only when the test advances this clock, so each fling frame can be checked
    // exactly.
    platform::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    TabViewer viewer(0, clock);
    viewer.resize(400, 1000);
    QList<TabViewerCard> cards(2);
    cards[0].identity = QUuid::createUuid();
    cards[1].identity = QUuid::createUuid();
    viewer.setCards(cards);
    // The viewer is not shown in this test, so the layout is requested by hand once size and cards
    // are in place.
    viewer.initialize();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(viewer.geometry().cardTops, (Tops { 0, 940 }));

    viewer.fling(-625);
    QVERIFY(viewer.isFlinging());
    clock.advance(16ms);
    QCOMPARE(viewer.geometry().cardTops[1], 930.0);
    clock.advance(16ms);
    QCOMPARE(viewer.geometry().cardTops[1], 921.5);
    // A drag stops it.
    viewer.updatePositions(-1);
    QVERIFY(!viewer.isFlinging());
    // Ten frames' worth of time passes without a change, so the stopped fling has no pending frame
    // left: 921.5 - 1 stays 920.5.
    clock.advance(160ms);
    QCOMPARE(viewer.geometry().cardTops[1], 920.5);

    viewer.fling(-625);
    // Seven frames carry the moves and the rest is more than enough for the fling to end, so the
    // full 38.5 is covered.
    clock.advance(16ms * 10);
    QVERIFY(!viewer.isFlinging());
    QCOMPARE(viewer.geometry().cardTops[1], 920.5 - 38.5);
}

void TstTabViewer::dragSpeed()
{
    // A speed needs two samples; with none or one the result is 0 and no fling would start.
    QCOMPARE(TabViewer::dragSpeed({}), 0.0);
    QCOMPARE(TabViewer::dragSpeed({ QPointF(0, 100) }), 0.0);
    // The x of each point is the time in ms and the y the position: -25 px in 40 ms is -625 px/s.
    QCOMPARE(TabViewer::dragSpeed({ QPointF(0, 100), QPointF(40, 75) }), -625.0);
    // Only the last 100 ms count: a slow start does not slow the fling.
    QCOMPARE(
        TabViewer::dragSpeed({ QPointF(0, 500), QPointF(400, 490), QPointF(450, 465), QPointF(480, 440) }), -625.0);
    // Two samples at the same time would divide by zero, so they count as no speed.
    QCOMPARE(TabViewer::dragSpeed({ QPointF(10, 100), QPointF(10, 50) }), 0.0);
}

void TstTabViewer::closingAndAddingCards()
{
    TabViewerGeometry g;
    g.cardTops = { 0, 10, 20, 540 };
    g.focusedIndex = 3;
    // The argument is the number of cards left, not an index. The card at the foot keeps its place
    // at 540, and the focus is brought back inside the shorter list.
    g.dropCards(3);
    QCOMPARE(g.cardTops, (Tops { 0, 10, 540 }));
    QCOMPARE(g.focusedIndex, 2);
    g.dropCards(1);
    QCOMPARE(g.cardTops, (Tops { 0 }));
    QCOMPARE(g.focusedIndex, 0);
    g.addCard(kHeight);
    QCOMPARE(g.cardTops, (Tops { 0, kHeight - 60 }));
    // The new card can be pushed up like any other.
    g.updatePositions(-100, kHeight);
    QCOMPARE(g.cardTops, (Tops { 0, kHeight - 160 }));
    QCOMPARE(g.focusedIndex, 1);
    // An empty stack keeps a focus of 0, not -1, so code that indexes with it must check for cards
    // first.
    g.dropCards(0);
    QVERIFY(g.cardTops.isEmpty());
    QCOMPARE(g.focusedIndex, 0);
}

void TstTabViewer::tapPicksTheTab()
{
    BrowserModel browser;
    browser.addTab(tabAt(u"https://vle.example/one"_s, u"One"_s));
    browser.addTab(tabAt(u"https://vle.example/two"_s, u"Two"_s));
    // This tab has no title on purpose, to check the address as the card's text.
    browser.addTab(tabAt(u"https://vle.example/three"_s));
    browser.setShowTabScroller(true);
    platform::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    TabViewerPage page(browser, clock);
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    TabViewer* viewer = page.tabViewer();
    QVERIFY(viewer->initialised());
    QCOMPARE(viewer->geometry().cardTops, (Tops { 0, 10, 20 }));
    QCOMPARE(viewer->cards().size(), 3);
    QCOMPARE(viewer->cards().at(0).title, u"One"_s);
    QCOMPARE(viewer->cards().at(2).title, u"https://vle.example/three"_s); // no title: its address
    QVERIFY(viewer->cards().at(2).current);
    QVERIFY(!viewer->cards().at(1).current);

    // The point is taken from the layout before the click, and cardAt has to agree with it before
    // the click is trusted to test picking.
    const QPoint second = onCard(*viewer, 1);
    QCOMPARE(viewer->cardAt(second), 1);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, second);
    // One tap does two things in the model: it makes the tab current and withdraws the request for
    // the switcher.
    QCOMPARE(browser.currentTabIndex(), 1);
    QVERIFY(!browser.showTabScroller());
    QCOMPARE(browser.currentWebViewModel().title(), std::optional<QString>(u"Two"_s));
}

void TstTabViewer::closingTheOnlyCardClosesTheSwitcher()
{
    BrowserModel browser;
    openTabs(browser, { u"One"_s, u"Two"_s });
    const auto page = showSwitcher(browser, QSize(800, 600));
    QVERIFY(page);
    TabViewer* viewer = page->tabViewer();

    // The first card's close sign: the tab goes, the other becomes current, the switcher stays.
    QTest::mouseClick(viewer, Qt::LeftButton, {}, onCloseButton(*viewer, 1));
    // Index 1 is Two, the current tab as the last one added, so closing it also has to move the
    // current mark to One.
    QCOMPARE(browser.webViewTabs().size(), 1);
    QVERIFY(browser.showTabScroller());
    QCOMPARE(viewer->cards().size(), 1);
    QCOMPARE(viewer->geometry().cardTops, (Tops { 0 }));
    QVERIFY(viewer->cards().at(0).current);
    QCOMPARE(viewer->cards().at(0).title, u"One"_s);
    QCOMPARE(page->appBar()->tabCount()->count(), 1);

    // A tap beside the close sign's square is a tap on the card, not a close.
    QTest::mouseClick(viewer, Qt::LeftButton, {}, onCloseButton(*viewer, 0) - QPoint(60, 0));
    QCOMPARE(browser.webViewTabs().size(), 1);
    QVERIFY(!browser.showTabScroller());
    // The tap on the card has hidden the switcher, so it is asked for again before the last close.
    browser.setShowTabScroller(true);

    QTest::mouseClick(viewer, Qt::LeftButton, {}, onCloseButton(*viewer, 0));
    QVERIFY(browser.webViewTabs().isEmpty());
    QVERIFY(!browser.showTabScroller());
    // With no tabs left the current index is -1, so it must not be used to look up a tab.
    QCOMPARE(browser.currentTabIndex(), -1);
}

void TstTabViewer::tabAddedWhileShown()
{
    BrowserModel browser;
    openTabs(browser, { u"One"_s, u"Two"_s });
    const auto page = showSwitcher(browser, QSize(800, 656));
    QVERIFY(page);
    TabViewer* viewer = page->tabViewer();
    const double body = viewer->height();
    // Of the page's 656 px, 56 go to the rest of the page, which leaves a round 600 for the
    // viewer.
    QCOMPARE(body, 600.0);

    // A page in a hidden tab opens a window: its card comes in at the foot, as the current one.
    browser.addTab(tabAt(u"https://vle.example/popup"_s, u"Popup"_s));
    QCOMPARE(viewer->cards().size(), 3);
    // The cards already at the top keep their places; the new one gets the foot rest, 600 - 60 =
    // 540, although it is current.
    QCOMPARE(viewer->geometry().cardTops, (Tops { 0, 10, body - 60 }));
    QVERIFY(viewer->cards().at(2).current);
    QCOMPARE(page->appBar()->tabCount()->count(), 3);
    // A later title reaches its card.
    browser.webViewTabs().at(0)->setTitle(u"Renamed"_s);
    // The title is set on the tab's model alone, so the card has to follow the model without a new
    // call to the viewer.
    QCOMPARE(viewer->cards().at(0).title, u"Renamed"_s);
    QCOMPARE(viewer->cardAt(onCard(*viewer, 2)), 2);
}

void TstTabViewer::switcherToolbar()
{
    BrowserModel browser;
    TabViewerAppBar bar(browser);
    bar.resize(400, TabViewerAppBar::kHeight);
    bar.show();
    // No tab: only hides.
    browser.setShowTabScroller(true);
    QTest::mouseClick(bar.tabCount(), Qt::LeftButton);
    QVERIFY(!browser.showTabScroller());
    // A second click with no tabs must leave the switcher hidden, which tells hiding apart from
    // toggling.
    QTest::mouseClick(bar.tabCount(), Qt::LeftButton);
    QVERIFY(!browser.showTabScroller());
    // With tabs it toggles.
    browser.addTab(tabAt(u"https://vle.example/one"_s));
    QCOMPARE(bar.tabCount()->count(), 1);
    QTest::mouseClick(bar.tabCount(), Qt::LeftButton);
    QVERIFY(browser.showTabScroller());
    QTest::mouseClick(bar.tabCount(), Qt::LeftButton);
    QVERIFY(!browser.showTabScroller());
    // The home page's room widens the left gap only.
    const int narrow = bar.tabCount()->sizeHint().width();
    // This is a copy, so the change reaches the toolbar only through updateSettings.
    BrowserSettings settings = browser.getSettings();
    settings.homePageEnabled = true;
    browser.updateSettings(settings);
    QCOMPARE(bar.tabCount()->sizeHint().width(), narrow + 10);
}

void TstTabViewer::dragMovesTheStack()
{
    platform::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    TabViewer viewer(0, clock);
    viewer.resize(400, 1000);
    QList<TabViewerCard> cards(3);
    for (TabViewerCard& card : cards)
        card.identity = QUuid::createUuid();
    viewer.setCards(cards);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Showing the viewer lays it out without a call to initialize. The first card is current, so
    // the other two wait at 1000 - 120 and 1000 - 60.
    QCOMPARE(viewer.geometry().cardTops, (Tops { 0, 880, 940 }));
    QSignalSpy taps(&viewer, &TabViewer::tapped);

    // Up by 100 px in 80 ms on the second card: it follows, then flings on at 1250 px/s.
    sendMouse(&viewer, QEvent::MouseButtonPress, QPointF(200, 930), 1000);
    // The first card is focused and cannot go up, so this move hands over to the second card and
    // takes it from 880 to 830.
    sendMouse(&viewer, QEvent::MouseMove, QPointF(200, 880), 1040);
    sendMouse(&viewer, QEvent::MouseMove, QPointF(200, 830), 1080);
    sendMouse(&viewer, QEvent::MouseButtonRelease, QPointF(200, 830), 1080);
    // A press and release that moved this far must not count as a tap, or a drag would also pick a
    // tab.
    QCOMPARE(taps.count(), 0);
    QCOMPARE(viewer.geometry().cardTops[1], 780.0);
    QCOMPARE(viewer.geometry().focusedIndex, 1);
    QVERIFY(viewer.isFlinging());
    // The drag gives -100 px in 80 ms, so the first frame moves -1250 * 0.016 = -20, from 780 to
    // 760.
    clock.advance(16ms);
    QCOMPARE(viewer.geometry().cardTops[1], 760.0);
}

void TstTabViewer::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstTabViewer::screenshots()
{
    QFETCH(QSize, size);
    BrowserModel browser;
    browser.addTab(tabAt(u"http://127.0.0.1/vle/"_s, u"Velmora Learning Environment"_s));
    browser.addTab(tabAt(u"http://127.0.0.1/vle/course/view.php?id=12"_s,
        u"Course: Data Structures and Algorithms, week 6 — trees, heaps and the priority queue assignment"_s));
    // This tab gets neither title nor picture, so the image also covers a card without them.
    browser.addTab(tabAt(u"http://127.0.0.1/vle/mod/assign/view.php?id=7"_s));
    browser.webViewTabs().at(0)->setScreenshot(pagePicture(QColor(0x20, 0x41, 0x84), u"Dashboard"_s));
    browser.webViewTabs().at(1)->setScreenshot(pagePicture(QColor(0x00, 0x64, 0x00), u"Data Structures"_s));
    // The last tab added would be current and the three cards would all stack at the top; picking
    // the second leaves the third at the foot.
    browser.showTab(1);
    browser.setShowTabScroller(true);
    TabViewerPage page(browser, platform::Clock::system());
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The first two at the top, the third at the foot with its title bar in sight.
    const Tops tops = page.tabViewer()->geometry().cardTops;
    QCOMPARE(tops.size(), 3);
    QCOMPARE(tops[2], page.tabViewer()->height() - 60.0);
    const ScrollableTab last = page.tabViewer()->scrollableTab(2);
    // The card may be scaled, so its title bar is mapped into viewer coordinates before it is
    // compared with the viewer's height.
    const QRectF lastBar = last.transform().mapRect(last.titleBarRect());
    QVERIFY2(lastBar.bottom() <= page.tabViewer()->height(), qPrintable(QString::number(lastBar.bottom())));
    // An empty or unpainted page has only a few colours, so this catches a blank image before it
    // is saved.
    QVERIFY(colourCount(screen::widgetImage(page)) > 20);
    // The row's name goes into the file name, so the two sizes do not overwrite each other.
    QVERIFY(screen::saveScreenshot(page, u"tab_viewer_"_s + QString::fromLatin1(QTest::currentDataTag())));
}

// Makes a main with a QApplication that runs the class. The moc include after it is needed because
// a Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstTabViewer)
#include "tst_tab_viewer.moc"
