/*
 * Builds the home page's small widgets from hand-made values and records and checks their figures,
 * colours and geometry. Attendance and timetable rows go through JSON and
 * DashboardModel::fromJson, so parsing and display are tested together, while the doughnut gets
 * its slices directly. For the doughnut, ringPoint turns an angle into a place on the ring, where
 * both the hit test and the painted pixel are read. Sizes depend on the screen measures set once
 * at the start.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>

#include "core/models/dashboard_model.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/doughnut_chart.h"
#include "platform/widgets/shimmer.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_bar_chart.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_legend_item.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_status_details.h"
#include "presentation/screens/dashboard/pages/home/widgets/timetable_widget.h"

using namespace Qt::StringLiterals;
using platform::DoughnutChart;

namespace {

// The colours of Present, Absent, Excused and Bunk, in that order. The same four serve as input
// for the bare doughnut and as the expected colours of the attendance chart.
const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kRed(0xE5, 0x39, 0x35);
const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kBlue(0x1E, 0x88, 0xE5);

// The point of the ring at `degrees` clockwise from three o'clock, in the middle of the ring.
QPointF ringPoint(const DoughnutChart& chart, double degrees)
{
    const QRectF square = chart.chartRect();
    // The radii are fractions of half the square, and their mean lies midway between the ring's
    // edges. With fractions of 1.0 and 0.6 in a square of 200, the result is 100 * 1.6 / 2 = 80.
    const double radius = square.width() / 2 * (chart.outerRadius() + chart.innerRadius()) / 2;
    const double a = qDegreesToRadians(degrees);
    // Widget coordinates grow downwards, so adding the sine makes growing angles run clockwise: 90
    // degrees is the bottom of the ring.
    return square.center() + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// What the chart paints, on a transparent ground.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background that render would otherwise
    // paint, so places the chart does not touch keep an alpha of 0.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QList<DoughnutChart::Slice> attendanceSlices()
{
    // The values add up to 100, so one unit is 3.6 degrees of the ring.
    return { { 80, kGreen }, { 5, kRed }, { 10, kOrange }, { 5, kBlue } };
}

// Gives none for a record that does not parse and logs the reason, since the caller's failed check
// alone would not say why.
std::optional<DashboardModel> record(const QJsonObject& json)
{
    QString error;
    auto model = DashboardModel::fromJson(json, &error);
    if (!model)
        qWarning() << "test record does not read:" << error;
    return model;
}

QJsonObject total(const QJsonValue& percentage)
{
    QJsonObject t { { u"records"_s, u"3"_s } };
    // Undefined leaves the key out altogether; null would be inserted as a value, which is a
    // different case for the parser.
    if (!percentage.isUndefined())
        t.insert(u"percentage"_s, percentage);
    return t;
}

}

// The home page's pieces that need no backend: the doughnut, the shimmer's clock, the attendance
// chart and legend, and the timetable card's height.
class TstHomeWidgets final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void doughnutSlices_data();
    void doughnutSlices();
    void doughnutSweepsInOnceAndOnNewValues();
    void doughnutOfNothingDrawsNothing();
    void doughnutDrawsSlicesAfterAnEmptyOne();

    void shimmersShareOneClockThatIdles();

    void attendanceFigures_data();
    void attendanceFigures();
    void chartCaptionNeedsRoom_data();
    void chartCaptionNeedsRoom();
    void legendForms();

    void timetableHeight_data();
    void timetableHeight();
};

void TstHomeWidgets::initTestCase()
{
    // The design units used in timetableHeight are scaled by these measures, so they have to be
    // set before the first test.
    platform::ScreenUtil::init(QSizeF(1280, 720));
    platform::MediaQuery::set({ QSizeF(1280, 689), 0.4, 1.0 });
}

void TstHomeWidgets::doughnutSlices_data()
{
    // From a start of 0 the slices end at 288, 306, 342 and 360 degrees; the angles in the rows
    // lie inside these ranges, one of them a single degree before the first end.
    QTest::addColumn<double>("startAngle");
    QTest::addColumn<double>("degrees"); // clockwise from three o'clock
    QTest::addColumn<int>("slice");
    // 80, 5, 10 and 5 of 100: 288, 18, 36 and 18 degrees.
    QTest::newRow("present, just past the start") << 0.0 << 10.0 << 0;
    QTest::newRow("present, before its end") << 0.0 << 287.0 << 0;
    QTest::newRow("absent") << 0.0 << 297.0 << 1;
    QTest::newRow("excused") << 0.0 << 320.0 << 2;
    QTest::newRow("bunk, last of the ring") << 0.0 << 355.0 << 3;
    // Turned by 270 degrees, the first slice runs from 270 through 360 on to 198, which takes in
    // 0. The last one runs from 252 to 270, which takes in 265.
    QTest::newRow("start at twelve o'clock: present at three") << 270.0 << 0.0 << 0;
    QTest::newRow("start at twelve o'clock: bunk just before it") << 270.0 << 265.0 << 3;
}

void TstHomeWidgets::doughnutDrawsSlicesAfterAnEmptyOne()
{
    // No absence and nothing excused: the bunk slice after them still shows in its colour.
    const QList<DoughnutChart::Slice> slices { { 83, kGreen }, { 0, kRed }, { 0, kOrange }, { 17, kBlue } };
    DoughnutChart chart;
    // Without a duration the ring is complete at once, so it can be drawn and probed without
    // waiting.
    chart.setSweepDuration(0);
    chart.setSlices(slices);
    chart.resize(300, 200);
    chart.show();
    const QImage image = drawn(chart);
    // The 83 units end at 298.8 degrees and the two empty slices add nothing, so 330 and 355 both
    // belong to the fourth slice. Its index stays 3: empty slices keep their places in the list.
    for (const auto& [degrees, slice] : { std::pair { 10.0, 0 }, std::pair { 330.0, 3 }, std::pair { 355.0, 3 } }) {
        const QPointF point = ringPoint(chart, degrees);
        QCOMPARE(chart.sliceAt(point), slice);
        QCOMPARE(image.pixelColor(point.toPoint()), slices[slice].color);
    }
}

void TstHomeWidgets::doughnutSlices()
{
    QFETCH(double, startAngle);
    QFETCH(double, degrees);
    QFETCH(int, slice);
    DoughnutChart chart;
    chart.setSweepDuration(0);
    chart.setStartAngle(startAngle);
    chart.setSlices(attendanceSlices());
    chart.resize(300, 200);
    chart.show();
    QCOMPARE(chart.sweepProgress(), 1.0);
    const QPointF point = ringPoint(chart, degrees);
    QCOMPARE(chart.sliceAt(point), slice);
    // What is drawn there is the slice's colour.
    const QImage image = drawn(chart);
    QCOMPARE(image.pixelColor(point.toPoint()), attendanceSlices()[slice].color);
    // The hole and the outside are not part of any slice, and are left unpainted.
    const QPointF centre = chart.chartRect().center();
    // Inside the chart's square is not enough to hit a slice; the distance from the centre has to
    // fall within the ring. The result is then -1.
    QCOMPARE(chart.sliceAt(centre), -1);
    QCOMPARE(chart.sliceAt(QPointF(5, 5)), -1);
    QCOMPARE(image.pixelColor(centre.toPoint()).alpha(), 0);
}

void TstHomeWidgets::doughnutSweepsInOnceAndOnNewValues()
{
    DoughnutChart chart;
    // Long enough to catch the ring half-made right after show, short enough for the retries
    // below.
    chart.setSweepDuration(150);
    chart.setSlices(attendanceSlices());
    chart.resize(200, 200);
    chart.show();
    // At first only the start of the ring is there.
    QVERIFY(chart.isSweeping());
    // The hit test follows what is visible so far: 355 degrees is the last part to appear, so it
    // belongs to no slice until the sweep is over.
    QCOMPARE(chart.sliceAt(ringPoint(chart, 355)), -1);
    QTRY_COMPARE(chart.sweepProgress(), 1.0);
    QCOMPARE(chart.sliceAt(ringPoint(chart, 355)), 3);

    // The same values again (the dashboard's minute repaint): it stays as it is.
    chart.setSlices(attendanceSlices());
    // Equal values must not restart the sweep, or the ring would play its entrance again at each
    // repaint of the dashboard.
    QVERIFY(!chart.isSweeping());
    QCOMPARE(chart.sweepProgress(), 1.0);

    // New values sweep in anew.
    QList<DoughnutChart::Slice> other = attendanceSlices();
    // One changed value is enough to count as new, even though the number of slices and their
    // colours stay the same.
    other[0].value = 60;
    chart.setSlices(other);
    QVERIFY(chart.isSweeping());
    QTRY_COMPARE(chart.sweepProgress(), 1.0);
}

void TstHomeWidgets::doughnutOfNothingDrawsNothing()
{
    DoughnutChart chart;
    chart.setSweepDuration(0);
    // Two zeros and a negative value leave no positive total to divide by, and the negative one
    // must not produce a slice of its own.
    chart.setSlices({ { 0, kGreen }, { 0, kRed }, { -3, kBlue } });
    chart.resize(120, 120);
    chart.show();
    QCOMPARE(chart.sliceAt(ringPoint(chart, 45)), -1);
    const QImage image = drawn(chart);
    // Samples each fifth pixel in both directions, which is dense enough to meet a ring in a
    // widget of 120 by 120.
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            QCOMPARE(image.pixelColor(x, y).alpha(), 0);
}

void TstHomeWidgets::shimmersShareOneClockThatIdles()
{
    platform::ShimmerClock& clock = platform::ShimmerClock::instance();
    // The clock is one object for the whole process, so the count starts at 0 only if no shimmer
    // from earlier is still showing.
    QCOMPARE(clock.activeCount(), 0);
    QVERIFY(!clock.isRunning());

    QWidget window;
    window.resize(300, 200);
    // Children of a window that is not shown yet are not visible either, so creating them must not
    // start the clock.
    auto* first = new platform::Shimmer(Qt::lightGray, Qt::white, &window);
    auto* second = new platform::Shimmer(Qt::lightGray, Qt::white, &window);
    // Made but not on screen: nothing runs.
    QVERIFY(!clock.isRunning());
    window.show();
    QCOMPARE(clock.activeCount(), 2);
    QVERIFY(clock.isRunning());

    // A placeholder that goes (the list has loaded) leaves the other one sweeping.
    second->hide();
    QCOMPARE(clock.activeCount(), 1);
    QVERIFY(clock.isRunning());
    // Deleting a visible shimmer has to sign it off as hiding does. The count falls to 0 because
    // the second one is still hidden.
    delete first;
    QCOMPARE(clock.activeCount(), 0);
    QVERIFY(!clock.isRunning());

    // Shown again, and then its whole screen hidden.
    second->show();
    QVERIFY(clock.isRunning());
    // Only the parent is hidden here; the child receives a hide event with it, and that has to
    // stop the clock.
    window.hide();
    QCOMPARE(clock.activeCount(), 0);
    QVERIFY(!clock.isRunning());
}

void TstHomeWidgets::attendanceFigures_data()
{
    QTest::addColumn<QJsonValue>("attendance"); // the record's "attendance"; undefined: none
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QList<int>>("legend"); // Present, Absent, Excused, Bunk

    // Takes the percentages in the legend's order; an undefined one gives a total that has its
    // record count but no percentage.
    auto summary = [](QJsonValue p, QJsonValue a, QJsonValue e, QJsonValue b) {
        return QJsonValue(
            QJsonObject { { u"total_overall_present"_s, total(p) }, { u"total_overall_absent"_s, total(a) },
                { u"total_overall_excused"_s, total(e) }, { u"total_overall_bunk"_s, total(b) } });
    };
    // The centre is Present plus Excused: 80 + 10 = 90.
    QTest::newRow("80, 5, 10, 5") << summary(u"80%"_s, u"5%"_s, u"10%"_s, u"5%"_s) << true << u"90%"_s
                                  << QList<int> { 80, 5, 10, 5 };
    // The centre is added up before it is cut: 84.7 + 0.9 = 85.6 gives 85, whereas the cut legend
    // values 84 and 0 would give 84.
    QTest::newRow("fractions are cut off, not rounded")
        << summary(u"84.7%"_s, u"5.9%"_s, u"0.9%"_s, u"8.5%"_s) << true << u"85%"_s << QList<int> { 84, 5, 0, 8 };
    // The last value has no percent sign and still counts, cut from 12.5 to 12.
    QTest::newRow("texts that are no number count 0")
        << summary(u"N/A"_s, u""_s, u"-"_s, u"12.5"_s) << true << u"0%"_s << QList<int> { 0, 0, 0, 12 };
    QTest::newRow("signs around the number are dropped")
        << summary(u" 71 % "_s, u"%%9"_s, u"10%"_s, u"10%"_s) << true << u"81%"_s << QList<int> { 71, 9, 10, 10 };
    QTest::newRow("a total without a percentage")
        << summary(QJsonValue::Undefined, u"5%"_s, u"10%"_s, u"5%"_s) << true << u"10%"_s << QList<int> { 0, 5, 10, 5 };
    // Null and a missing total end the same way, as 0. Absent and Bunk are not in the object at
    // all.
    QTest::newRow("a total that is null") << QJsonValue(QJsonObject {
        { u"total_overall_present"_s, QJsonValue::Null }, { u"total_overall_excused"_s, total(u"7%"_s) } })
                                          << true << u"7%"_s << QList<int> { 0, 0, 7, 0 };
    QTest::newRow("no attendance object")
        << QJsonValue(QJsonValue::Undefined) << true << u"0%"_s << QList<int> { 0, 0, 0, 0 };
    QTest::newRow("no record at all") << QJsonValue(QJsonValue::Undefined) << false << u"0%"_s
                                      << QList<int> { 0, 0, 0, 0 };
}

void TstHomeWidgets::attendanceFigures()
{
    QFETCH(QJsonValue, attendance);
    QFETCH(bool, hasRecord);
    QFETCH(QString, centre);
    QFETCH(QList<int>, legend);
    QJsonObject json { { u"status"_s, 200 } };
    if (!attendance.isUndefined())
        json.insert(u"attendance"_s, attendance);
    // The row without a record skips the parser, so both widgets are built from an empty optional.
    const std::optional<DashboardModel> model = hasRecord ? record(json) : std::nullopt;
    QCOMPARE(model.has_value(), hasRecord);

    ResponsiveBarChart chart(model);
    QCOMPARE(chart.centreText(), centre);
    ResponsiveStatusDetails details(model, false);
    QStringList labels;
    QList<int> values;
    for (const ResponsiveLegendItem* item : details.items()) {
        labels << item->data().label;
        values << item->data().value;
        // The shown text is built from the cut whole number, so 84.7% in the record reads 84% in
        // the legend.
        QCOMPARE(item->valueText(), QString::number(item->data().value) + u'%');
    }
    QCOMPARE(labels, (QStringList { u"Present"_s, u"Absent"_s, u"Excused"_s, u"Bunk"_s }));
    QCOMPARE(values, legend);
    // The chart's four slices follow the same figures, in the same order and colours.
    QList<QColor> colours;
    for (const DoughnutChart::Slice& s : chart.chart()->slices())
        colours << s.color;
    // Four colours are expected in the rows of zeros and without a record too: a slice with no
    // value stays in the list, which keeps colours and positions matched.
    QCOMPARE(colours, (QList<QColor> { kGreen, kRed, kOrange, kBlue }));
}

void TstHomeWidgets::chartCaptionNeedsRoom_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("caption");
    // The two rows sit on either side of the limit: at 120 there is no caption yet, one pixel more
    // brings it.
    QTest::newRow("120") << 120 << false;
    QTest::newRow("121") << 121 << true;
}

void TstHomeWidgets::chartCaptionNeedsRoom()
{
    QFETCH(int, width);
    QFETCH(bool, caption);
    ResponsiveBarChart chart(record(QJsonObject { { u"status"_s, 200 } }));
    chart.resize(width, 160);
    chart.show();
    QCOMPARE(chart.showsCaption(), caption);
    // The ring is the largest square that fits, 0.9 of the smaller side, in the middle.
    const QRect ring = chart.chart()->geometry();
    // The product is cut to whole pixels. A width of 121 gives 108.9 and so 108, the same ring as
    // a width of 120; the height of 160 is the larger side in both rows.
    QCOMPARE(ring.width(), int(0.9 * qMin(width, 160)));
    QCOMPARE(ring.height(), ring.width());
    // One pixel of tolerance, because an odd remainder cannot be split evenly: 121 - 108 leaves
    // 13.
    QVERIFY(qAbs(ring.center().x() - chart.rect().center().x()) <= 1);
}

void TstHomeWidgets::legendForms()
{
    const auto model = record(QJsonObject { { u"status"_s, 200 } });
    ResponsiveStatusDetails details(model, false);
    details.resize(400, 200);
    details.show();
    const QList<ResponsiveLegendItem*>& items = details.items();
    // Standard: Present and Absent in the first row, Excused and Bunk in the second; tall bars.
    QCOMPARE(items[0]->y(), items[1]->y());
    QCOMPARE(items[2]->y(), items[3]->y());
    QVERIFY(items[2]->y() > items[0]->y());
    QVERIFY(items[0]->barSize().height() > items[0]->barSize().width());
    // Compact: one row of four with short, wide bars.
    details.setCompact(true);
    details.resize(400, 120);
    // A layout change is carried out through posted events, so the positions are read after these
    // have been handled.
    QCoreApplication::processEvents();
    for (const ResponsiveLegendItem* item : items) {
        QCOMPARE(item->y(), items[0]->y());
        QVERIFY(item->barSize().width() > item->barSize().height());
    }
    QVERIFY(items[0]->x() < items[1]->x() && items[1]->x() < items[2]->x() && items[2]->x() < items[3]->x());
}

void TstHomeWidgets::timetableHeight_data()
{
    QTest::addColumn<QJsonValue>("timetable"); // undefined: no list in the record
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<double>("share"); // of the window height; 0: 100 design units
    const QJsonObject entry { { u"subject"_s, u"Physics"_s }, { u"start_time"_s, u"09:00 AM"_s } };
    // Repeats one entry n times, as the height depends on the number of classes and not on what
    // they contain. For 0 it gives an empty list, which is not the same as no list.
    auto entries = [&entry](int n) {
        QJsonArray list;
        for (int i = 0; i < n; ++i)
            list.append(entry);
        return QJsonValue(list);
    };
    QTest::newRow("one class") << entries(1) << true << 0.17;
    QTest::newRow("two classes") << entries(2) << true << 0.30;
    // The share stops growing at three classes, so six give the same height.
    QTest::newRow("three classes") << entries(3) << true << 0.35;
    QTest::newRow("six classes") << entries(6) << true << 0.35;
    // An empty list means a day known to be free and gets the small fixed height, while a missing
    // list or record gets the full share of 0.35.
    QTest::newRow("a day without classes") << entries(0) << true << 0.0;
    QTest::newRow("no list in the record") << QJsonValue(QJsonValue::Undefined) << true << 0.35;
    QTest::newRow("no record") << QJsonValue(QJsonValue::Undefined) << false << 0.35;
}

void TstHomeWidgets::timetableHeight()
{
    QFETCH(QJsonValue, timetable);
    QFETCH(bool, hasRecord);
    QFETCH(double, share);
    QJsonObject json { { u"status"_s, 200 } };
    if (!timetable.isUndefined())
        json.insert(u"time_table"_s, timetable);
    const std::optional<DashboardModel> model = hasRecord ? record(json) : std::nullopt;
    const double windowHeight = 689;
    // Rounded to the nearest pixel, not cut. For a window of 689, 0.17 gives 117.13 and so 117,
    // 0.30 gives 206.7 and so 207, and 0.35 gives 241.15 and so 241.
    const int expected
        = share > 0 ? int(std::lround(windowHeight * share)) : int(std::lround(platform::ScreenUtil::h(100)));
    QCOMPARE(TimetableWidget::heightFor(model, windowHeight), expected);
}

QTEST_MAIN(TstHomeWidgets)
#include "tst_home_widgets.moc"
