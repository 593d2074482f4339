/*
 * Renders each sign-in route in a real navigator window and checks the picture as well as saving
 * it. The data function crosses the window sizes with the routes, and the test body runs once per
 * row: it builds a navigator, pushes the route, waits for the page to settle, then inspects and
 * stores the image. Besides the saved file, a row must pass checks on image size, number of
 * colours and smallest text, and the onboarding page also on its layout and running animation.
 */
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>

#include "platform/storage/preference_store.h"
#include "platform/widgets/page_reveal_carousel.h"
#include "platform/widgets/vector_animation_view.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/onboarding/page_card.h"
#include "presentation/screens/splash/splash_screen.h"
#include "../widgets_shell/screenshot.h"
#include "sign_in_support.h"

using namespace Qt::StringLiterals;
using platform::Navigator;

// The sign-in screens as a student sees them at 1280 by 720, 800 by 620 and 1920 by 1200, written
// to test-out/sign_in.
class TstSignInScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void screens_data();
    void screens();

private:
    // Kept as a member because a failed check returns from the test early; the navigator then
    // lives on until the next row assigns a new one.
    std::unique_ptr<Navigator> m_nav;
};

void TstSignInScreenshot::initTestCase()
{
    qputenv("VELMORA_RELEASE_FEED_URL", "");
    signin::loadFonts();
}

void TstSignInScreenshot::screens_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("file");
    // Three sizes by four routes make twelve rows. The suffix keeps their files apart: the login
    // row at 800 by 620 saves as login_800x620.
    for (const QSize size : { QSize(1280, 720), QSize(800, 620), QSize(1920, 1200) }) {
        const QString suffix = u"_%1x%2"_s.arg(size.width()).arg(size.height());
        QTest::addRow("splash %dx%d", size.width(), size.height()) << u"/splash"_s << size << u"splash"_s + suffix;
        QTest::addRow("onboarding %dx%d", size.width(), size.height())
            << u"/onBoard"_s << size << u"onboarding_page1"_s + suffix;
        QTest::addRow("login %dx%d", size.width(), size.height()) << u"/login"_s << size << u"login"_s + suffix;
        QTest::addRow("forgot %dx%d", size.width(), size.height())
            << u"/forgotPassword"_s << size << u"forgot_password"_s + suffix;
    }
}

void TstSignInScreenshot::screens()
{
    QFETCH(QString, route);
    QFETCH(QSize, size);
    QFETCH(QString, file);
    signin::setWindowSize(size);
    m_nav = signin::makeNavigator(size, &signin::signInScreen);
    m_nav->setFixedSize(size);
    m_nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
    m_nav->pushNamed(route);
    QWidget* page = m_nav->currentRoute()->widget();
    QVERIFY(page);
    // The cast gives null for the splash, login and forgotten password pages, so they skip this
    // block.
    if (auto* onboarding = qobject_cast<OnBoardingScreen*>(page)) {
        auto* card = qobject_cast<PageCard*>(onboarding->carousel()->page(0));
        // Polls instead of checking once, since the frame number only rises while the event loop
        // runs.
        QTRY_VERIFY(card->animationView()->currentFrame() > 10); // the animation plays
    }
    QTest::qWait(200);
    if (auto* onboarding = qobject_cast<OnBoardingScreen*>(page)) {
        // The next button's circle stands clear of the heading, whatever the window's shape.
        const auto* heading = onboarding->carousel()->page(0)->findChild<QLabel*>(u"pageHeading"_s);
        const QAbstractButton* next = onboarding->carousel()->nextButton();
        QVERIFY(heading && next);
        const QRect headingBox(heading->mapTo(page, QPoint()), heading->size());
        const QRect circle(next->mapTo(page, QPoint()), next->size());
        // QRect::bottom() is top plus height minus one, so boxes that merely touch still pass: a
        // heading at 100 with height 40 ends at 139, clear of a circle starting at 140. Only
        // vertical overlap counts, even when the two are far apart sideways.
        QVERIFY2(headingBox.bottom() < circle.top() || headingBox.top() > circle.bottom(),
            qPrintable(u"heading %1..%2, circle %3..%4"_s.arg(headingBox.top())
                           .arg(headingBox.bottom())
                           .arg(circle.top())
                           .arg(circle.bottom())));
    }
    const QImage shot = screen::windowImage(*page);
    QCOMPARE(shot.size(), size);
    QVERIFY(screen::saveScreenshot(*page, u"sign_in/"_s + file));
    // A page that failed to paint would be one flat colour and fall far below this limit.
    QVERIFY2(colourCount(shot) > 40, qPrintable(file));
    // Every text is readable: none is drawn below 11 pixels.
    const auto [pixels, text] = smallestText(*page);
    QVERIFY2(pixels >= 11, qPrintable(u"%1 px: %2"_s.arg(pixels).arg(text)));
    // Destroys the page too, so the page pointer must not be used after this. The short wait lets
    // the event loop run before the next row opens its window.
    m_nav.reset();
    QTest::qWait(1);
}

QTEST_MAIN(TstSignInScreenshot)
#include "tst_sign_in_screenshot.moc"
