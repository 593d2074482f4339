/*
 * Exercises an overlay that leads the user through a window by lighting up one widget after
 * another. Each case builds its own Scene, shows it, adds steps and then calls start(), because
 * the checks on hole and box need a window that is already laid out. Signal spies, currentName()
 * and the overlay's rectangles tell what an input caused. A spy on stepShown has to exist before
 * start(), which emits that signal for the first step right away.
 */
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/dialog_route.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "screenshot.h"

using namespace Qt::StringLiterals;
using platform::CoachMarkOverlay;
using platform::CoachMarkStep;

namespace {

// A window with a top bar (menu button on the left, bell on the right) and a body.
struct Scene {
    // Owns the buttons and the label, which become its children through the layouts. The pointers
    // below are plain handles and must not be used once their widget is deleted.
    QWidget window;
    QPushButton* menu = nullptr;
    QPushButton* bell = nullptr;
    QLabel* body = nullptr;
    CoachMarkOverlay* overlay = nullptr;

    Scene()
    {
        window.resize(800, 600);
        auto* column = new QVBoxLayout(&window);
        auto* bar = new QHBoxLayout;
        menu = new QPushButton(u"Menu"_s);
        // Fixed sizes make the expected hole computable; width and height differ so that the
        // circle case shows which of them sets the radius.
        menu->setFixedSize(48, 40);
        bell = new QPushButton(u"Bell"_s);
        bell->setFixedSize(45, 45);
        bar->addWidget(menu);
        // Pushes the bell to the right end, so that it moves when the window gets wider.
        bar->addStretch(1);
        bar->addWidget(bell);
        column->addLayout(bar);
        body = new QLabel(u"Home page"_s);
        body->setAlignment(Qt::AlignCenter);
        column->addWidget(body, 1);
        overlay = new CoachMarkOverlay(&window);
    }

    // QVERIFY returns only from this helper: a window that is not exposed is recorded as a
    // failure, but the calling case runs on.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // `target` may be null for a step that finds its widget through targetLookup. Padding, shape
    // and advanceOnNext keep their defaults unless the case changes them before handing the step
    // over.
    CoachMarkStep step(const QString& name, QWidget* target, const QString& text)
    {
        CoachMarkStep s;
        s.name = name;
        s.target = target;
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        s.content = label;
        return s;
    }

    void addTwoSteps()
    {
        overlay->addStep(step(u"menu-key"_s, menu, u"Explore new features!"_s));
        overlay->addStep(step(u"bell-key"_s, bell, u"Your notifications"_s));
    }

    // The rectangle of `w` in window coordinates. While the overlay fills the window these are its
    // own coordinates too, so the result can be compared with holeRect() and used as a click
    // position.
    QRect rectOf(const QWidget* w) const { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }
};

}

class TstCoachMarkOverlay final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void skipEndsTheTutorial_data();
    void skipEndsTheTutorial();
    void backInputsAreTheWindows();
    void nextWalksThroughTwoMarks();
    void clickOnTheTargetCountsAsNext();
    void missingTargetIsPassedOver_data();
    void missingTargetIsPassedOver();
    void holeSurroundsTheTarget_data();
    void holeSurroundsTheTarget();
    void boxStaysOnScreen();
    void followsWindowResize();
    void waitsForTheOwnerWhenAsked();
    void goesUnderADialog();
    void screenshot();
};

void TstCoachMarkOverlay::skipEndsTheTutorial_data()
{
    QTest::addColumn<bool>("dismissed"); // put away by its owner instead of the Skip button
    QTest::newRow("Skip button") << false;
    QTest::newRow("dismissed") << true;
}

void TstCoachMarkOverlay::skipEndsTheTutorial()
{
    QFETCH(bool, dismissed);
    Scene s;
    s.show();
    s.addTwoSteps();
    QSignalSpy skipped(s.overlay, &CoachMarkOverlay::skipped);
    QSignalSpy finished(s.overlay, &CoachMarkOverlay::finished);
    QSignalSpy putAway(s.overlay, &CoachMarkOverlay::dismissed);
    s.overlay->start();
    QVERIFY(s.overlay->isVisible());
    QCOMPARE(s.overlay->currentName(), u"menu-key"_s);

    if (dismissed)
        s.overlay->dismiss();
    else
        QTest::mouseClick(s.overlay->skipButton(), Qt::LeftButton);

    // Each way of ending has its own signal, and neither counts as finishing: the Skip button
    // gives skipped once, the owner's dismiss() gives dismissed once.
    QCOMPARE(skipped.count(), dismissed ? 0 : 1);
    QCOMPARE(putAway.count(), dismissed ? 1 : 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!s.overlay->isVisible());
    QCOMPARE(s.overlay->currentIndex(), -1);
    // The window takes clicks again.
    QSignalSpy menuClicks(s.menu, &QPushButton::clicked);
    QTest::mouseClick(s.menu, Qt::LeftButton);
    QCOMPARE(menuClicks.count(), 1);
}

namespace {
// Counts the back inputs that come up to a widget.
struct BackCounter : QObject {
    int escapes = 0;
    int backButtons = 0;
    // Returns false so that the events are only counted and still reach the window.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++escapes;
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton)
            ++backButtons;
        return false;
    }
};
}

void TstCoachMarkOverlay::backInputsAreTheWindows()
{
    // What back means while the tutorial runs is its owner's: Escape and the mouse's back button
    // come up to the window, and the tutorial goes on.
    Scene s;
    s.show();
    s.addTwoSteps();
    QSignalSpy skipped(s.overlay, &CoachMarkOverlay::skipped);
    s.overlay->start();
    BackCounter counter;
    s.window.installEventFilter(&counter);
    // The key goes to a button of the overlay, not to the window, so the counter sees it only if
    // nothing on the way up accepts it.
    QTest::keyClick(s.overlay->nextButton(), Qt::Key_Escape);
    QTest::mouseClick(s.overlay, Qt::BackButton, {}, QPoint(20, 300));
    QCOMPARE(counter.escapes, 1);
    QCOMPARE(counter.backButtons, 1);
    QVERIFY(s.overlay->isRunning());
    QCOMPARE(skipped.count(), 0);
}

void TstCoachMarkOverlay::nextWalksThroughTwoMarks()
{
    Scene s;
    s.show();
    s.addTwoSteps();
    QSignalSpy shown(s.overlay, &CoachMarkOverlay::stepShown);
    QSignalSpy next(s.overlay, &CoachMarkOverlay::nextClicked);
    QSignalSpy finished(s.overlay, &CoachMarkOverlay::finished);
    QSignalSpy skipped(s.overlay, &CoachMarkOverlay::skipped);
    QSignalSpy menuClicks(s.menu, &QPushButton::clicked);

    s.overlay->start();
    QCOMPARE(shown.count(), 1);
    // Argument 1 of the step signals is the name of the step; argument 0 is its index.
    QCOMPARE(shown.at(0).at(1).toString(), u"menu-key"_s);
    QTest::mouseClick(s.overlay->nextButton(), Qt::LeftButton);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(1).toString(), u"bell-key"_s);
    QVERIFY(s.overlay->holeRect().contains(s.rectOf(s.bell)));
    QCOMPARE(finished.count(), 0);
    // Next on the last step still emits nextClicked, then ends the tutorial, which gives two
    // clicks but only one finished.
    QTest::mouseClick(s.overlay->nextButton(), Qt::LeftButton);

    QCOMPARE(next.count(), 2);
    QCOMPARE(next.at(0).at(1).toString(), u"menu-key"_s);
    QCOMPARE(next.at(1).at(1).toString(), u"bell-key"_s);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(skipped.count(), 0);
    QVERIFY(!s.overlay->isVisible());
    QCOMPARE(menuClicks.count(), 0); // the tutorial's clicks never reached the window
}

void TstCoachMarkOverlay::clickOnTheTargetCountsAsNext()
{
    Scene s;
    s.show();
    s.addTwoSteps();
    QSignalSpy targetClicks(s.overlay, &CoachMarkOverlay::targetClicked);
    QSignalSpy menuClicks(s.menu, &QPushButton::clicked);
    s.overlay->start();

    // A click on the dimmed part changes nothing.
    QTest::mouseClick(s.overlay, Qt::LeftButton, {}, QPoint(400, 580));
    QCOMPARE(s.overlay->currentName(), u"menu-key"_s);
    QCOMPARE(targetClicks.count(), 0);

    // The centre of the menu button lies inside the hole. The click is sent to the overlay, which
    // reports it and moves on as Next would.
    QTest::mouseClick(s.overlay, Qt::LeftButton, {}, s.rectOf(s.menu).center());
    QCOMPARE(targetClicks.count(), 1);
    QCOMPARE(targetClicks.at(0).at(1).toString(), u"menu-key"_s);
    QCOMPARE(s.overlay->currentName(), u"bell-key"_s);
    QCOMPARE(menuClicks.count(), 0); // highlighted, not pressed

    // Early enough here, since only the click on the last step can finish the tutorial.
    QSignalSpy finished(s.overlay, &CoachMarkOverlay::finished);
    QTest::mouseClick(s.overlay, Qt::LeftButton, {}, s.rectOf(s.bell).center());
    QCOMPARE(finished.count(), 1);
}

void TstCoachMarkOverlay::missingTargetIsPassedOver_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("firstShown"); // empty: the tutorial ends at once
    QTest::newRow("hidden") << u"hidden"_s << u"bell-key"_s;
    QTest::newRow("deleted") << u"deleted"_s << u"bell-key"_s;
    QTest::newRow("lookup finds nothing") << u"lookup"_s << u"bell-key"_s;
    QTest::newRow("in another window") << u"other window"_s << u"bell-key"_s;
    QTest::newRow("every target hidden") << u"all hidden"_s << QString();
}

void TstCoachMarkOverlay::missingTargetIsPassedOver()
{
    QFETCH(QString, how);
    QFETCH(QString, firstShown);
    Scene s;
    QWidget otherWindow;
    otherWindow.resize(200, 200);
    auto* foreign = new QPushButton(u"Elsewhere"_s, &otherWindow);
    // The foreign button is visible, so being in a different window is the only reason left to
    // pass it over.
    otherWindow.show();
    s.show();

    // Built while the menu button still exists, so in the "deleted" row the step holds a target
    // that disappears before the start.
    CoachMarkStep first = s.step(u"menu-key"_s, s.menu, u"Explore new features!"_s);
    // In the "lookup" row the step keeps its visible target as well, so passing it over shows that
    // the lookup's answer takes precedence. Deleting the menu button is fine for the Scene, as a
    // deleted child leaves its parent's list.
    if (how == u"hidden" || how == u"all hidden")
        s.menu->hide();
    else if (how == u"deleted")
        delete s.menu;
    else if (how == u"lookup")
        first.targetLookup = [] { return nullptr; };
    else if (how == u"other window")
        first.target = foreign;
    if (how == u"all hidden")
        s.bell->hide();
    s.overlay->addStep(std::move(first));
    s.overlay->addStep(s.step(u"bell-key"_s, s.bell, u"Your notifications"_s));
    QSignalSpy finished(s.overlay, &CoachMarkOverlay::finished);
    QSignalSpy shown(s.overlay, &CoachMarkOverlay::stepShown);

    s.overlay->start();
    // With no usable target at all, start() itself runs through to finished without showing a
    // step.
    if (firstShown.isEmpty()) {
        QCOMPARE(shown.count(), 0);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!s.overlay->isVisible());
        return;
    }
    QCOMPARE(shown.count(), 1);
    QCOMPARE(s.overlay->currentName(), firstShown);
    QCOMPARE(finished.count(), 0);
}

void TstCoachMarkOverlay::holeSurroundsTheTarget_data()
{
    QTest::addColumn<bool>("circle");
    QTest::addColumn<int>("padding");
    QTest::newRow("rounded, padding 8") << false << 8;
    QTest::newRow("rounded, no padding") << false << 0;
    QTest::newRow("circle, padding 6") << true << 6;
}

void TstCoachMarkOverlay::holeSurroundsTheTarget()
{
    QFETCH(bool, circle);
    QFETCH(int, padding);
    const auto shape = circle ? CoachMarkStep::Shape::Circle : CoachMarkStep::Shape::RoundedRect;
    Scene s;
    s.show();
    CoachMarkStep step = s.step(u"menu-key"_s, s.menu, u"Explore new features! Click Next to see more."_s);
    step.shape = shape;
    step.padding = padding;
    s.overlay->addStep(std::move(step));
    s.overlay->start();

    const QRect target = s.rectOf(s.menu);
    const QRect hole = s.overlay->holeRect();
    QCOMPARE(s.overlay->geometry(), s.window.rect());
    if (shape == CoachMarkStep::Shape::RoundedRect) {
        // The 48 by 40 button with padding 8 gives a hole of 64 by 56.
        QCOMPARE(hole, target.adjusted(-padding, -padding, padding, padding));
    } else {
        // The longer side decides, with odd lengths rounded up: for 48 by 40 and padding 6 this is
        // (48 + 1) / 2 + 6 = 30, a hole of 60 by 60.
        const int radius = (std::max(target.width(), target.height()) + 1) / 2 + padding;
        QCOMPARE(hole.size(), QSize(2 * radius, 2 * radius));
        // QRect::center() rounds to whole pixels, so the two centres may differ by one.
        QVERIFY(qAbs(hole.center().x() - target.center().x()) <= 1);
        QVERIFY(qAbs(hole.center().y() - target.center().y()) <= 1);
    }
    // The box sits below the hole, 20 apart, and the hole is left clear on screen.
    const QRect box = s.overlay->descriptionBox()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so the added 1 gives the first row
    // below the hole.
    QCOMPARE(box.top(), hole.bottom() + 1 + 20);
    QVERIFY(!box.intersects(hole));
    const QImage shot = screen::windowImage(s.window);
    const QColor inHole = shot.pixelColor(QPoint(target.center().x(), target.top() + 4)); // above the label
    // A point near the bottom of the window, far from the hole, stands for the dimmed part.
    const QColor dimmed = shot.pixelColor(QPoint(400, 560));
    QVERIFY2(inHole.lightness() > dimmed.lightness() + 60, "the target is not lit up");
}

void TstCoachMarkOverlay::boxStaysOnScreen()
{
    // A target at the bottom right: no room below, so the box goes above and stays inside the window.
    Scene s;
    auto* corner = new QPushButton(u"Corner"_s, &s.window);
    // Placed by hand, outside the layout. With the default padding of 8 the hole spans y = 542 to
    // 598, so a box below it would start at 618 in a window 600 high; above, it has to end at 522.
    corner->setGeometry(740, 550, 50, 40);
    s.show();
    CoachMarkStep step = s.step(u"corner"_s, corner, u"Check out the new feature for the Teacher Evaluation Form!"_s);
    s.overlay->addStep(std::move(step));
    s.overlay->start();
    const QRect hole = s.overlay->holeRect();
    const QRect box = s.overlay->descriptionBox()->geometry();
    QCOMPARE(box.bottom() + 1, hole.top() - 20);
    QVERIFY(s.window.rect().contains(box));
}

void TstCoachMarkOverlay::followsWindowResize()
{
    Scene s;
    s.show();
    s.overlay->addStep(s.step(u"bell-key"_s, s.bell, u"Your notifications"_s));
    s.overlay->start();
    const QRect before = s.overlay->holeRect();

    s.window.resize(1000, 700);
    // The overlay may follow the window only once events are processed, so this and the hole are
    // polled.
    QTRY_COMPARE(s.overlay->geometry(), s.window.rect());
    // The bell sits at the right end of the bar, so it moved with the window's edge.
    QTRY_COMPARE(s.overlay->holeRect(), s.rectOf(s.bell).adjusted(-8, -8, 8, 8));
    // The window grew by 200, and the bell with it; 150 leaves some slack.
    QVERIFY(s.overlay->holeRect().left() > before.left() + 150);
    QVERIFY(s.window.rect().contains(s.overlay->descriptionBox()->geometry()));
}

void TstCoachMarkOverlay::waitsForTheOwnerWhenAsked()
{
    // The first step opens a drawer whose entry, created only then, is the second target.
    Scene s;
    s.show();
    // Null until the drawer exists, and null again if the button is deleted, so the lookup below
    // cannot return a dangling pointer.
    QPointer<QPushButton> entry;
    CoachMarkStep first = s.step(u"menu-key"_s, s.menu, u"Explore new features!"_s);
    // Pressing Next now only emits nextClicked. The overlay stays on this step until its owner
    // calls next().
    first.advanceOnNext = false;
    s.overlay->addStep(std::move(first));
    CoachMarkStep second = s.step(u"teacher-eva-key"_s, nullptr, u"Check out the new feature!"_s);
    // The lookup reads `entry` when it is called, not when the step is added, which is how a
    // widget created later can be a target.
    second.targetLookup = [&] { return entry.data(); };
    s.overlay->addStep(std::move(second));

    QSignalSpy next(s.overlay, &CoachMarkOverlay::nextClicked);
    connect(s.overlay, &CoachMarkOverlay::nextClicked, &s.window, [&](int, const QString& name) {
        // Without this check, Next on the second step would open another drawer.
        if (name != u"menu-key")
            return;
        auto* drawer = new QWidget(&s.window);
        drawer->setGeometry(0, 0, 300, 600);
        drawer->setAutoFillBackground(true);
        entry = new QPushButton(u"Evaluation Forms"_s, drawer);
        entry->setGeometry(20, 300, 200, 40);
        drawer->show();
        // The delay keeps the overlay waiting while the second press below arrives. With the
        // overlay as receiver, the call is dropped if it is destroyed first.
        QTimer::singleShot(100, s.overlay, &CoachMarkOverlay::next);
    });
    s.overlay->start();
    QTest::mouseClick(s.overlay->nextButton(), Qt::LeftButton);
    QTest::mouseClick(s.overlay->nextButton(), Qt::LeftButton); // a second press while waiting is ignored
    QCOMPARE(next.count(), 1);
    QCOMPARE(s.overlay->currentName(), u"menu-key"_s);

    // Polling runs the event loop, which the timer needs to fire.
    QTRY_COMPARE(s.overlay->currentName(), u"teacher-eva-key"_s);
    QCOMPARE(s.overlay->holeRect(), s.rectOf(entry).adjusted(-8, -8, 8, 8));
    // The drawer came after the overlay and must not cover it.
    QCOMPARE(s.window.childAt(s.rectOf(entry).center()), s.overlay);
}

void TstCoachMarkOverlay::goesUnderADialog()
{
    Scene s;
    s.show();
    s.addTwoSteps();
    s.overlay->start();
    QVERIFY(s.overlay->isVisible());
    // A popup of the program comes over the tutorial (the session ran out): its barrier dims all
    // of the window, the tutorial's bubble included.
    auto* popup = new platform::DialogOverlay(new QLabel(u"Session expired"_s), {}, &s.window);
    popup->setGeometry(s.window.rect());
    popup->show();
    popup->raise();
    QTRY_VERIFY(!s.overlay->isVisible());
    VERIFY_UNCOVERED(*popup);
    // Running and visible are separate states: a covered tutorial is hidden but keeps its step.
    QVERIFY(s.overlay->isRunning());
    // Once the popup is gone the tutorial is back at the step it was on.
    delete popup;
    QTRY_VERIFY(s.overlay->isVisible());
    QCOMPARE(s.overlay->currentName(), u"menu-key"_s);
    // Focus is required only if the window is active, because the desktop may refuse to activate
    // it.
    QVERIFY(s.overlay->nextButton()->hasFocus() || !s.window.isActiveWindow());
    // Shows that the tutorial is not merely visible again but goes on to its next step.
    QTest::mouseClick(s.overlay->nextButton(), Qt::LeftButton);
    QCOMPARE(s.overlay->currentName(), u"bell-key"_s);
}

void TstCoachMarkOverlay::screenshot()
{
    Scene s;
    // A plain light background makes the difference between the dimmed part and the hole easy to
    // see in the picture.
    s.window.setAutoFillBackground(true);
    s.window.setPalette(QPalette(QColor(u"#e8f1fb"_s)));
    s.show();
    CoachMarkStep step = s.step(u"menu-key"_s, s.menu, u"Explore new features! Click Next to see more."_s);
    // The font is changed before the step is moved into the overlay, after which `step` must not
    // be used for its content.
    QFont bold = step.content->font();
    bold.setBold(true);
    step.content->setFont(bold);
    s.overlay->addStep(std::move(step));
    s.overlay->start();
    QVERIFY(screen::saveScreenshot(*s.overlay, u"coach_mark_overlay"_s));
}

QTEST_MAIN(TstCoachMarkOverlay)
#include "tst_coach_mark_overlay.moc"
