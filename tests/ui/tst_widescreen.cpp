/*
 * Checks, row by row, the rectangle platform::widescreenIn gives for an area: the largest 16:9 fit
 * in whole pixels, centred on the axis with room left.
 */
#include <QTest>

#include "platform/ui/widescreen.h"

// The one fit of a 16:9 picture into a box that the video players and the popup card share.
class TstWidescreen final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsInTheArea_data();
    void fitsInTheArea();
};

void TstWidescreen::fitsInTheArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("exactly 16:9") << QRect(0, 0, 640, 360) << QRect(0, 0, 640, 360);
    QTest::newRow("too wide: as high, centred across") << QRect(0, 0, 1000, 360) << QRect(180, 0, 640, 360);
    QTest::newRow("too high: as wide, centred down") << QRect(0, 0, 640, 600) << QRect(0, 120, 640, 360);
    // 500 * 9 / 16 is 281.25, cut to 281; the 219 spare rows halve to 109.5, so the top is 109.
    QTest::newRow("square") << QRect(0, 0, 500, 500) << QRect(0, 109, 500, 281);
    QTest::newRow("offset area keeps its offset") << QRect(20, 30, 640, 600) << QRect(20, 150, 640, 360);
    QTest::newRow("odd sizes round down") << QRect(0, 0, 101, 100) << QRect(0, 22, 101, 56);
    QTest::newRow("one pixel short of the height") << QRect(0, 0, 640, 359) << QRect(1, 0, 638, 359);
    QTest::newRow("no height") << QRect(0, 0, 100, 0) << QRect(50, 0, 0, 0);
    QTest::newRow("empty") << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
}

void TstWidescreen::fitsInTheArea()
{
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    const QRect fitted = platform::widescreenIn(area);
    QCOMPARE(fitted, expected);
    // An empty area is let through first, since QRect::contains answers false for a null rectangle
    // even where the fit is right.
    QVERIFY(area.isEmpty() || area.contains(fitted));
}

QTEST_APPLESS_MAIN(TstWidescreen)
#include "tst_widescreen.moc"
