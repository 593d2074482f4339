#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "../widgets_shell/screenshot.h"
#include "home_support.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "presentation/screens/dashboard/pages/home/update_form_dialog.h"
#include "presentation/screens/dashboard/pages/home/updateform_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/attendance_widget.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_bar_chart.h"
#include "platform/widgets/doughnut_chart.h"
#include "presentation/screens/dashboard/pages/new_students/portal_card_web_view.h"
#include "presentation/screens/dashboard/pages/new_students/scoreboard_web_view.h"

using namespace Qt::StringLiterals;

namespace {

const QString kScorecard
    = uR"(<html><head><title>Scorecard</title></head><body style="margin:0;font-family:sans-serif;background:#eef3ff">
<h2 style="color:#204184;margin:12px">Orientation scorecard</h2>
<table style="margin:12px;width:90%"><tr><td>Campus tour quiz</td><td><b>9 / 10</b></td></tr>
<tr><td>Library induction</td><td><b>8 / 10</b></td></tr></table></body></html>)"_s;
const QString kUpload
    = uR"(<html><head><title>Video upload</title></head><body style="margin:0;font-family:sans-serif;background:#f7efff">
<div style="margin:16px;border:2px dashed #9e62b9;border-radius:12px;padding:24px;text-align:center;color:#6a3d80">
<b>Drop your introduction video here</b><p>MP4 or MOV, up to 100 MB</p></div></body></html>)"_s;
const QString kForm
    = uR"(<html><head><title>Student details</title></head><body style="font-family:sans-serif;background:#f4f6fb;padding:24px">
<div style="max-width:520px;margin:0 auto;background:#fff;padding:24px;border-radius:12px">
<h1 style="color:#204184;font-size:22px">Update your details</h1>
<label>Phone number<br><input value="03009876543" style="width:100%"></label>
<p><button style="background:#204184;color:#fff;border:0;padding:10px 20px;border-radius:8px">Send</button></p>
</div></body></html>)"_s;

}

// The home page as a student sees it, under a real display with the web engine: the returning
// student's page, the new student's with the orientation cards, and the details form over the
// window; at the start size and the smallest window.
class TstHomeScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void homePages_data();
    void homePages();
    void cardEdgesHaveNoSeams_data();
    void cardEdgesHaveNoSeams();
    void wheelOverAWebCardMovesThePage_data();
    void wheelOverAWebCardMovesThePage();

private:
    // The dashboard on the home page of a "returning", "new" or "form" student.
    DashboardPage* openHome(QSize size, const QString& student);

    shell::ShellFixture m_shell;
};

void TstHomeScreenshot::initTestCase()
{
    AppFonts::load(AppAssets::root());
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    m_shell.startBackend();
    const QString origin = m_shell.stub.origin();
    qputenv("VELMORA_PORTAL_URL", origin.toUtf8());
    qputenv("VELMORA_VIDEO_UPLOAD_URL", (origin + u"/pages/video_upload.html"_s).toUtf8());
    m_shell.stub.serveHtml(BackendStub::apiFolder() + u"/scoreboard.php"_s, kScorecard);
    m_shell.stub.serveHtml(u"/pages/video_upload.html"_s, kUpload);
    m_shell.stub.serveHtml(u"/pages/form.html"_s, kForm);
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
}

void TstHomeScreenshot::cleanup()
{
    m_shell.closeWindow();
}

void TstHomeScreenshot::homePages_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("student"); // "returning", "new" or "form"
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        const QString tag = u"%1x%2"_s.arg(size.width()).arg(size.height());
        for (const QString& student : { u"returning"_s, u"new"_s, u"form"_s })
            QTest::newRow(qPrintable(student + u'_' + tag)) << size << student;
    }
}

DashboardPage* TstHomeScreenshot::openHome(QSize size, const QString& student)
{
    m_shell.scriptDefaults();
    const QTime now = QTime::currentTime();
    QJsonObject extra {
        { u"time_table"_s,
            QJsonArray {
                home::classEntry(u"Data Structures"_s, now.addSecs(-5400), now.addSecs(-1800), u"B-204"_s),
                home::classEntry(u"Software Engineering and Professional Practice"_s, now.addSecs(-1200),
                    now.addSecs(2400), u"Lab 3"_s),
                home::classEntry(u"Linear Algebra"_s, now.addSecs(3600), now.addSecs(7200), u"A-101"_s),
            } },
        { u"attendance"_s, home::attendanceSummary(u"80%"_s, u"8.1%"_s, u"7.1%"_s, u"4.8%"_s) },
    };
    if (student != u"returning"_s)
        extra.insert(u"preoriration"_s, u"1"_s);
    extra.insert(u"studentdata"_s, student == u"form"_s ? u"0"_s : u"1"_s);
    extra.insert(
        u"studentdatalink"_s, student == u"form"_s ? QString(m_shell.stub.origin() + u"/pages/form.html"_s) : u""_s);
    m_shell.answerByDefault(
        u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, StubAnswer::json(home::dashboardRecord(extra)));
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn(shell::loginRecord(m_shell.stub.origin() + u"/images/avatar.png"_s));

    return m_shell.openDashboard(size);
}

void TstHomeScreenshot::homePages()
{
    QFETCH(QSize, size);
    QFETCH(QString, student);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    DashboardPage* dashboard = openHome(size, student);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    HomePage* page = home::homePageOf(dashboard);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isFadingIn(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(home::cardTitles(page).size(), student == u"returning"_s ? 4 : 6, 5000);
    if (student == u"form"_s) {
        QTRY_VERIFY_WITH_TIMEOUT(m_shell.window->findChild<UpdateFormDialog*>(), 10000);
        auto* form = m_shell.window->findChild<UpdateformWidget*>();
        QVERIFY(form->webViewController());
        QTRY_COMPARE_WITH_TIMEOUT(form->webViewController()->title(), u"Student details"_s, 20000);
        // The form's own page on the screen: its background (not the app's, a shade away) and
        // its white box.
        const auto formDrawn = [](const QImage& image) {
            return screen::pixelsOf(image, QColor(0xf4, 0xf6, 0xfb), 1) >= 1000
                && screen::pixelsOf(image, Qt::white) >= 1000;
        };
        const QImage formShown = screen::waitForImage(*form->webViewController(), formDrawn);
        QVERIFY2(formDrawn(formShown), qPrintable(screen::commonColours(formShown)));
        QVERIFY(screen::saveScreenshot(*m_shell.window->findChild<UpdateFormDialog*>(), u"home_update_form_"_s + tag));
        return;
    }
    for (auto* card : page->findChildren<PortalCardWebView*>()) {
        if (!card->view() || card->address().isEmpty())
            continue;
        QTRY_VERIFY_WITH_TIMEOUT(
            !card->view()->title().isEmpty() && card->view()->title() != card->address().toString(), 20000);
    }
    // The chart's sweep done and the pages drawn.
    auto* attendance = page->findChild<AttendanceWidget*>();
    QVERIFY(attendance);
    QTRY_VERIFY_WITH_TIMEOUT(!attendance->chart()->chart()->isSweeping(), 5000);
    // Each card's page on the screen, in its own background colour.
    for (auto* card : page->findChildren<PortalCardWebView*>()) {
        const bool scores = qobject_cast<ScoreboardWebView*>(card) != nullptr;
        QTRY_COMPARE_WITH_TIMEOUT(card->view()->title(), scores ? u"Scorecard"_s : u"Video upload"_s, 20000);
        const QColor background = scores ? QColor(0xee, 0xf3, 0xff) : QColor(0xf7, 0xef, 0xff);
        // (Of what the window shows of the card: the page's background is most of it.)
        const auto cardDrawn = [background](const QImage& image) { return screen::mostly(image, background, 0.5); };
        const QImage cardShown = screen::waitForImage(*card, cardDrawn);
        QVERIFY2(cardDrawn(cardShown), qPrintable(card->view()->title() + u": "_s + screen::commonColours(cardShown)));
    }
    QVERIFY(colourCount(screen::widgetImage(*page)) > 40);
    QVERIFY(screen::saveScreenshot(*page, u"home_"_s + tag));
    // Further down: the rest of the grid.
    auto* scroll = dashboard->findChild<QScrollArea*>(u"dashboardScroll"_s);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QVERIFY(screen::saveScreenshot(*page, u"home_bottom_"_s + tag));
}

void TstHomeScreenshot::wheelOverAWebCardMovesThePage_data()
{
    QTest::addColumn<QSize>("size");
    // The card's page has nothing to scroll at the start size; at the smallest it scrolls to its
    // end first.
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

// The wheel over a new student's web card moves the home page once the card's page has no more
// to scroll that way, and back up the same.
void TstHomeScreenshot::wheelOverAWebCardMovesThePage()
{
    QFETCH(QSize, size);
    DashboardPage* dashboard = openHome(size, u"new"_s);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    HomePage* page = home::homePageOf(dashboard);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isFadingIn(), 5000);
    ScoreboardWebView* card = page->findChild<ScoreboardWebView*>();
    QVERIFY(card && card->view());
    QTRY_COMPARE_WITH_TIMEOUT(card->view()->title(), u"Scorecard"_s, 20000);
    const QImage drawn = screen::waitForImage(
        *card, [](const QImage& image) { return screen::mostly(image, QColor(0xee, 0xf3, 0xff), 0.5); });
    QVERIFY2(screen::mostly(drawn, QColor(0xee, 0xf3, 0xff), 0.5), qPrintable(screen::commonColours(drawn)));
    QScrollBar* bar = dashboard->findChild<QScrollArea*>(u"dashboardScroll"_s)->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->maximum() > 0);

    // A turn of the wheel as the window system gives it, to whatever is under the pointer there.
    const auto turn = [card](int notches) {
        const QPoint middle = card->mapToGlobal(card->rect().center());
        QWidget* under = QApplication::widgetAt(middle);
        if (!under || !card->isAncestorOf(under))
            return false;
        QWheelEvent wheel(under->mapFromGlobal(QPointF(middle)), QPointF(middle), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
        return true;
    };
    // Down: the card's page scrolls to its end (when it can), then the home page moves.
    QTRY_VERIFY_WITH_TIMEOUT(turn(-1) && bar->value() > 0, 15000);
    const int moved = bar->value();
    QVERIFY(screen::saveScreenshot(*page, u"home_wheel_over_card_"_s + QString::fromLatin1(QTest::currentDataTag())));
    // Up again: back to the top.
    QTRY_VERIFY_WITH_TIMEOUT(turn(1) && bar->value() < moved, 15000);
}

void TstHomeScreenshot::cardEdgesHaveNoSeams_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(300, 160);
    QTest::newRow("odd sides") << QSize(641, 333);
    QTest::newRow("wide") << QSize(1001, 420);
}

// A card's shadow and panel are the same all along each edge and the same on its left and right
// (the rings are only offset downwards), whatever the card's size; its middle is white, and its
// corners are those of a card too narrow to be drawn from pieces.
void TstHomeScreenshot::cardEdgesHaveNoSeams()
{
    QFETCH(QSize, size);
    const QColor ground(0xF0, 0xF0, 0xF5);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ground);
    window.setPalette(palette);
    window.resize(size + QSize(63 + 60, 40));
    const auto newCard = [&window](const QRect& geometry) {
        auto* card = new HomeCard({}, QColor(0xFB, 0x8C, 0x00), u'\ue85d', nullptr, std::nullopt, &window);
        card->setGeometry(geometry);
        return card;
    };
    HomeCard* card = newCard(QRect(QPoint(20, 20), size));
    HomeCard* narrow = newCard(QRect(QPoint(size.width() + 40, 20), QSize(63, size.height())));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QImage image;
    QImage whole;
    QTRY_VERIFY((image = screen::widgetImage(*card)).size() == size
        && (whole = screen::widgetImage(*narrow)).size() == narrow->size());
    const int w = size.width();
    const int h = size.height();
    // Past the rounded corners (radius and shadow), the rows and columns clear of the header's title.
    const int corner = 24;
    const int headerTop = HomeCard::kShadow + card->innerMargin() * 3 / 4;
    const int headerBottom = card->findChild<QWidget*>(u"homeCardHeader"_s)->geometry().bottom() + 2;
    const auto clearRow = [&](int y) { return y < headerTop || y > headerBottom; };
    const int side = HomeCard::kShadow + card->innerMargin(); // the columns left of the title
    for (int y = 0; y < h; ++y) {
        if (!clearRow(y))
            continue;
        for (int x = corner; x < w - corner; ++x)
            QVERIFY2(image.pixel(x, y) == image.pixel(w / 2, y), qPrintable(u"seam at (%1, %2)"_s.arg(x).arg(y)));
        // The straight sides (the curves' smoothing need not be the same on both sides).
        if (y < corner || y >= h - corner)
            continue;
        for (int x = 0; x < side; ++x) {
            QVERIFY2(image.pixel(x, y) == image.pixel(w - 1 - x, y),
                qPrintable(u"(%1, %2) and its mirror differ"_s.arg(x).arg(y)));
            QVERIFY2(image.pixel(x, y) == image.pixel(x, h - corner), qPrintable(u"seam at (%1, %2)"_s.arg(x).arg(y)));
        }
    }
    const int block = 32;
    for (const QPoint at : { QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1) }) {
        const QImage drawn = image.copy(at.x() * (w - block), at.y() * (h - block), block, block);
        const QImage reference = whole.copy(at.x() * (63 - block), at.y() * (h - block), block, block);
        for (int y = 0; y < block; ++y) {
            for (int x = 0; x < block; ++x) {
                // Not the rows of the headers' tiles.
                if (!clearRow(at.y() * (h - block) + y))
                    continue;
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = reference.pixelColor(x, y);
                QVERIFY2(
                    qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2,
                    qPrintable(
                        u"corner %1,%2 differs at (%3, %4): %5 against %6"_s.arg(at.x()).arg(at.y()).arg(x).arg(y).arg(
                            a.name(), b.name())));
            }
        }
    }
    QCOMPARE(image.pixelColor(w / 2, h / 2), QColor(Qt::white));
    QVERIFY2(image.pixelColor(w / 2, h - 2) != ground, "no shadow below the panel");
    QVERIFY2(image.pixelColor(2, h / 2) != ground, "no shadow left of the panel");
}

QTEST_MAIN(TstHomeScreenshot)
#include "tst_home_screenshot.moc"
