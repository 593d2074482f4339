#include <QTest>
#include <QWidget>

#include <optional>

#include "platform/ui/positioned.h"

using platform::Anchors;
using platform::Positioned;

Q_DECLARE_METATYPE(Anchors)

namespace {

constexpr QSize kStack(400, 300);
constexpr QSize kHint(120, 40);

// A child whose own size is known, and which tells whether it was asked for it: a size hint can be
// the costliest thing a screen does before its first frame (its texts laid out, their fonts loaded).
class HintedChild final : public QWidget {
public:
    QSize sizeHint() const override
    {
        ++hintsAsked;
        return kHint;
    }
    mutable int hintsAsked = 0;
};

}

class TstPositioned final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placesTheChildByItsAnchors_data();
    void placesTheChildByItsAnchors();
    void followsTheStackWhenItIsResized();
};

void TstPositioned::placesTheChildByItsAnchors_data()
{
    QTest::addColumn<Anchors>("anchors");
    QTest::addColumn<QSize>("fixedSize"); // invalid: the child is free to take any size
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("ownSizeNeeded");

    QTest::newRow("every edge") << Anchors { .left = 0, .top = 0, .right = 0, .bottom = 0 } << QSize()
                                << QRect(0, 0, 400, 300) << false;
    QTest::newRow("every edge, inset") << Anchors { .left = 10, .top = 5, .right = 20, .bottom = 15 } << QSize()
                                       << QRect(10, 5, 370, 280) << false;
    QTest::newRow("width given, right and both vertical edges")
        << Anchors { .top = 0, .right = 10, .bottom = 0, .width = 50 } << QSize() << QRect(340, 0, 50, 300) << false;
    QTest::newRow("size given, centred") << Anchors { .width = 200, .height = 100 } << QSize()
                                         << QRect(100, 100, 200, 100) << false;
    QTest::newRow("left edge alone: own size, centred vertically")
        << Anchors { .left = 10 } << QSize() << QRect(10, 130, 120, 40) << true;
    QTest::newRow("vertical edges alone: own width, centred")
        << Anchors { .top = 0, .bottom = 0 } << QSize() << QRect(140, 0, 120, 300) << true;
    QTest::newRow("bottom edge and a height: own width")
        << Anchors { .bottom = 20, .height = 60 } << QSize() << QRect(140, 220, 120, 60) << true;
    QTest::newRow("no anchor: own size, centred") << Anchors {} << QSize() << QRect(140, 130, 120, 40) << true;
    QTest::newRow("fixed size, left edge alone")
        << Anchors { .left = 10 } << QSize(80, 30) << QRect(10, 135, 80, 30) << true;
    QTest::newRow("fixed size stretched by both horizontal edges")
        << Anchors { .left = 0, .right = 0 } << QSize(80, 30) << QRect(0, 135, 400, 30) << true;
}

void TstPositioned::placesTheChildByItsAnchors()
{
    QFETCH(Anchors, anchors);
    QFETCH(QSize, fixedSize);
    QFETCH(QRect, expected);
    QFETCH(bool, ownSizeNeeded);

    QWidget stack;
    stack.resize(kStack);
    auto* child = new HintedChild;
    if (fixedSize.isValid())
        child->setFixedSize(fixedSize);
    Positioned::place(child, &stack, anchors);

    QCOMPARE(child->parentWidget(), &stack);
    QCOMPARE(child->geometry(), expected);
    // Where the anchors fix both of its sides, the child's own size is not asked for.
    if (!ownSizeNeeded)
        QCOMPARE(child->hintsAsked, 0);
}

void TstPositioned::followsTheStackWhenItIsResized()
{
    QWidget stack;
    stack.resize(kStack);
    auto* stretched = new HintedChild;
    Positioned::place(stretched, &stack, { .left = 10, .top = 0, .right = 10, .bottom = 0 });
    auto* cornered = new HintedChild;
    Positioned::place(cornered, &stack, { .right = 0, .bottom = 0 });

    // A hidden widget keeps its resize event until it is shown.
    stack.show();
    stack.resize(600, 500);
    QCOMPARE(stretched->geometry(), QRect(10, 0, 580, 500));
    QCOMPARE(cornered->geometry(), QRect(QPoint(480, 460), kHint));
    QCOMPARE(stretched->hintsAsked, 0);
}

QTEST_MAIN(TstPositioned)
#include "tst_positioned.moc"
