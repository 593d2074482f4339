/*
 * Opens the two policy pages and the settings page in a real window, saves pictures of them and
 * checks a few measurable properties on the way. The data function makes a row for each pairing of
 * route and window size, and the row's tag becomes the stem of its picture names. Preferences and
 * the login record are written once, before the first test, and shared by the rows. Each test
 * builds its own Navigator, and at its normal end clears the root before the window is destroyed.
 */
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "app/providers/app_provider.h"
#include "platform/ui/provider_registry.h"
#include "policy_support.h"
#include "presentation/screens/dashboard/pages/settings/html_dialog_widget.h"
#include "app/providers/checkbox_provider.h"
#include "app/constants/policy_texts.h"
#include "../widgets_shell/screenshot.h"

using namespace Qt::StringLiterals;
using platform::Navigator;

namespace {

// Saves the screen's picture of `shown`'s window as $VELMORA_TEST_OUT/<name>.png and gives it; a
// null picture when something covers `shown` or nothing was saved.
QImage shoot(QWidget& shown, const QString& name)
{
    // The window is grabbed again after saving, so callers test a picture taken just after the
    // file was written.
    return screen::saveScreenshot(shown, name) ? screen::windowImage(shown) : QImage();
}

}

// The policy pages at the window's usual and smallest sizes, and the settings page, as PNGs.
class TstPolicyScreenshots final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void policyPages_data();
    void policyPages();
    void settingsPage();
};

void TstPolicyScreenshots::initTestCase()
{
    policies::loadFonts();
    policies::clearPreferences();
    policies::storeLoginRecord(QJsonObject { { u"student_id"_s, u"10452"_s },
        { u"school_name"_s, u"Velmora College"_s }, { u"school_short_name"_s, u"VC"_s } });
}

void TstPolicyScreenshots::policyPages_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QSize>("window");
    for (const QString& route : { u"/codeOfConduct"_s, u"/harassmentPolicy"_s }) {
        for (const QSize size : { QSize(1280, 720), QSize(800, 620), QSize(1920, 1200) }) {
            // mid(1) drops the leading slash, so "/codeOfConduct" at 1280 by 720 gives
            // "codeOfConduct_1280x720", which can start a file name.
            const QString name
                = route.mid(1) + u'_' + QString::number(size.width()) + u'x' + QString::number(size.height());
            QTest::newRow(name.toUtf8().constData()) << route << size;
        }
    }
}

void TstPolicyScreenshots::policyPages()
{
    QFETCH(QString, route);
    QFETCH(QSize, window);
    policies::setWindowSize(window);
    auto& boxes = AppProvider::registry().of<CheckboxProvider>();
    // The provider comes from the shared registry, so without this a tick left by the previous row
    // would still be set.
    boxes.reset();
    std::unique_ptr<Navigator> nav = policies::makeNavigator(window);
    nav->pushNamed(route);
    nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    QTest::qWait(100);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    const QImage top = shoot(*nav->currentRoute()->widget(), name + u"_top");
    // A null picture has an empty size, so this also fails when nothing was saved.
    QCOMPARE(top.size(), window);

    // The foot of the page: the agree box, ticked, and the two buttons.
    PolicyPage* page = policies::currentPolicyPage(*nav);
    policies::tick(page);
    auto* scroll = page->findChild<QScrollArea*>(u"policyScroll"_s);
    // Multiplying before dividing keeps the integer result close: a maximum of 1000 gives 400.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() * 2 / 5);
    QTest::qWait(50);
    QVERIFY(!shoot(*page, name + u"_middle").isNull());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(50);
    QVERIFY(!shoot(*page, name + u"_bottom").isNull());
    // Long pages: more than two windows high, except in the largest window.
    QVERIFY(scroll->verticalScrollBar()->maximum() > (window.width() >= 1920 ? 0 : window.height()));
    // Every text is readable: none is drawn below 11 pixels.
    const auto [pixels, text] = smallestText(*page);
    QVERIFY2(pixels >= 11, qPrintable(u"%1 px: %2"_s.arg(pixels).arg(text)));

    // One row is enough for the dialog, and its fixed file name is then written only once.
    if (route == u"/harassmentPolicy" && window.width() == 1280) {
        HtmlDialogWidget::show(nav->currentRoute()->widget(), PolicyTexts::harassmentPolicy());
        QTest::qWait(300);
        QVERIFY(nav->findChild<HtmlDialogWidget*>());
        QVERIFY(!shoot(*nav->findChild<HtmlDialogWidget*>(), u"html_dialog_1280x720"_s).isNull());
    }
    // The root is cleared while the Navigator is still alive; `nav` destroys it when the function
    // returns.
    Navigator::setRoot(nullptr);
}

void TstPolicyScreenshots::settingsPage()
{
    const QSize window(1280, 720);
    policies::setWindowSize(window);
    std::unique_ptr<Navigator> nav = policies::makeNavigator(window);
    nav->pushNamed(u"/profile"_s);
    nav->pushNamed(u"/settingsPage"_s);
    nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    QTest::qWait(100);
    QVERIFY(!shoot(*nav->currentRoute()->widget(), u"settings_1280x720"_s).isNull());
    Navigator::setRoot(nullptr);
}

QTEST_MAIN(TstPolicyScreenshots)
#include "tst_policy_screenshots.moc"
