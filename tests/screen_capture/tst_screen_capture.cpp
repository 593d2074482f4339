#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

// A picture a test saves must be of the screen as a student sees it: the check that comes first
// names whatever paints over the widget the picture is of, and the picture is then not saved.
class TstScreenCapture final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void coverIsNamedAndPictureRefused_data();
    void coverIsNamedAndPictureRefused();
};

namespace {

// A window with a header and, below it, the page under test: a title and a button, laid out.
struct Screen {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* page = nullptr;
    QPushButton* button = nullptr;

    Screen()
    {
        window->resize(480, 360);
        auto* outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(new QLabel(u"Header"_s));
        page = new QWidget;
        page->setObjectName(u"page"_s);
        outer->addWidget(page, 1);
        auto* inner = new QVBoxLayout(page);
        inner->addWidget(new QLabel(u"Face verification"_s));
        button = new QPushButton(u"Verify"_s);
        inner->addWidget(button);
    }
};

}

void TstScreenCapture::coverIsNamedAndPictureRefused_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<QString>("named"); // what the check names; empty: nothing covers the page
    QTest::newRow("nothing") << u"nothing"_s << QString();
    QTest::newRow("snack bar of the window") << u"window bar"_s << u"platform::SnackBar"_s;
    QTest::newRow("snack bar of the page itself") << u"page bar"_s << u"platform::SnackBar"_s;
    QTest::newRow("dialog barrier within the page") << u"barrier"_s << u"platform::DialogOverlay"_s;
    QTest::newRow("coach mark over the window") << u"coach mark"_s << u"platform::CoachMarkOverlay"_s;
}

void TstScreenCapture::coverIsNamedAndPictureRefused()
{
    QFETCH(QString, cover);
    QFETCH(QString, named);
    Screen screen;
    // The picture is of the page, or of the whole window where the cover is the window's.
    QWidget* underTest = screen.page;
    screen.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.window.get()));

    platform::SnackBarOptions bar;
    bar.message = u"Internal server error. Please contact support if the problem persists."_s;
    bar.durationMs = 60000;
    if (cover == u"window bar"_s) {
        platform::SnackBar::show(screen.button, bar);
    } else if (cover == u"page bar"_s) {
        platform::SnackBar::setHost(screen.page);
        platform::SnackBar::show(screen.button, bar);
        QCOMPARE(platform::SnackBar::current(screen.button)->parentWidget(), screen.page);
    } else if (cover == u"barrier"_s) {
        auto* overlay = new platform::DialogOverlay(new QLabel(u"Sure?"_s), {}, screen.page);
        overlay->setGeometry(screen.page->rect());
        overlay->show();
    } else if (cover == u"coach mark"_s) {
        underTest = screen.window.get();
        auto* tour = new platform::CoachMarkOverlay(screen.window.get());
        platform::CoachMarkStep step;
        step.name = u"verify"_s;
        step.target = screen.button;
        step.content = new QLabel(u"Start here"_s);
        tour->addStep(std::move(step));
        tour->start();
        QTRY_VERIFY(tour->isVisible());
    }
    QCoreApplication::processEvents();

    const QStringList covering = screen::coveringWidgets(*underTest);
    const QString name = u"screen_capture/"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    const QString path = QDir(qEnvironmentVariable("VELMORA_TEST_OUT")).filePath(name + u".png"_s);
    QFile::remove(path);
    if (named.isEmpty()) {
        QVERIFY2(covering.isEmpty(), qPrintable(covering.join(u"; "_s)));
        QVERIFY(screen::saveScreenshot(*underTest, name));
        QVERIFY(QFile::exists(path));
        return;
    }
    QVERIFY2(covering.join(u"; "_s).contains(named), qPrintable(covering.join(u"; "_s)));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"^screenshot %1 not saved, .* is covered by: .*%2"_s.arg(
            QRegularExpression::escape(name), QRegularExpression::escape(named))));
    QVERIFY(!screen::saveScreenshot(*underTest, name));
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TstScreenCapture)
#include "tst_screen_capture.moc"
