#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/tovrel.h"
#include "platform/ui/navigator.h"
#include "presentation/screens/splash/splash_screen.h"

using namespace Qt::StringLiterals;

// Only the faces the splash draws are registered before the first frame; the others come after it.
// The system here has none of the app's families, so a face the splash needs but the start did not
// register would be drawn in DejaVu first and in its own face once the rest arrive.
class TstFirstScreenFonts final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void splashLooksTheSameBeforeAndAfterTheOtherFaces();
};

void TstFirstScreenFonts::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    QVERIFY(!QFontDatabase::families().contains(u"Roboto"_s));
    QVERIFY(!QFontDatabase::families().contains(u"Inter"_s));
}

void TstFirstScreenFonts::splashLooksTheSameBeforeAndAfterTheOtherFaces()
{
    QCOMPARE(AppFonts::loadFirstScreen(AppAssets::root()), AppFonts::firstScreenFaces().size());
    QVERIFY(!QFontDatabase::families().contains(u"Poppins"_s));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Tovrel);
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* splash = window.findChild<SplashScreen*>();
    QVERIFY(splash);

    // Every text of the splash is drawn in a face of the app, none in the system's DejaVu.
    QStringList texts;
    for (QWidget* w : splash->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if ((!label || label->text().isEmpty()) && !button && !w->inherits("CustomMainButton"))
            continue;
        const QString family = QFontInfo(w->font()).family();
        QVERIFY2(family == u"Inter" || family == u"Roboto", qPrintable(w->objectName() + u": "_s + family));
        texts << w->objectName();
    }
    QVERIFY2(
        texts.contains(u"splashHeading"_s) && texts.contains(u"splashText"_s) && texts.contains(u"getStartedButton"_s),
        qPrintable(texts.join(u", "_s)));
    const QImage before = screen::windowImage(window);

    QCOMPARE(AppFonts::load(AppAssets::root()) + AppFonts::firstScreenFaces().size(),
        QDir(AppAssets::root() + u"/fonts"_s).entryList({ u"*.ttf"_s, u"*.otf"_s }, QDir::Files).size());
    QVERIFY(QFontDatabase::families().contains(u"Poppins"_s));
    const QImage after = screen::windowImage(window);
    QVERIFY(screen::saveScreenshot(*splash, u"first_screen_fonts_splash"_s));
    QCOMPARE(after.size(), before.size());
    QVERIFY(colourCount(after) > 16);
    QVERIFY2(after == before, "the splash changed once the other faces were registered");
}

QTEST_MAIN(TstFirstScreenFonts)
#include "tst_first_screen_fonts.moc"
