/*
 * Walks one new student through the real pages against DemoBackend: from the splash over
 * onboarding, a forgotten password and a refused login to the code of conduct. Test setup points
 * the program at the demo backend and empties the preferences, and the walk then works on whatever
 * route is on top of one navigator. Each step depends on the state the step before it left, so the
 * steps can't be reordered or run alone. At the end the stored values and the device check are
 * read directly, since the route alone does not tell how it was reached.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/login_provider.h"
#include "core/data/preference_keys.h"
#include "core/settings/device_information.h"
#include "demo_backend.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/page_reveal_carousel.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/onboarding/page_card.h"
#include "presentation/screens/splash/splash_screen.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_text_field.h"
#include "sign_in_support.h"

using namespace Qt::StringLiterals;
using platform::Navigator;

// A new student's first road against the demo backend, as ./run.sh offers it: splash, onboarding,
// a wrong password, then the demo credentials, up to the code of conduct.
class TstDemoSignIn final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void firstRoad();

private:
    // Gives null while another kind of page or a dialog is on top, so it can be polled until the
    // wanted page appears.
    template <typename Page> Page* current() const
    {
        platform::Route* top = m_nav->currentRoute();
        return top ? qobject_cast<Page*>(top->widget()) : nullptr;
    }
    // Empty unless an overlay with a title label is on top, which lets a test poll for the title
    // while the dialog is still to come.
    QString dialogTitle() const
    {
        platform::Route* top = m_nav->currentRoute();
        auto* label = top && top->isOverlay() ? top->widget()->findChild<QLabel*>(u"alertDialogTitle"_s) : nullptr;
        return label ? label->text() : QString();
    }

    std::unique_ptr<DemoBackend> m_backend;
    // Declared after the backend and so destroyed before it: the pages go first, then the server
    // they talk to.
    std::unique_ptr<Navigator> m_nav;
};

void TstDemoSignIn::initTestCase()
{
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    // The stub has to listen before its address is passed on in the next line.
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
    qputenv("VELMORA_RELEASE_FEED_URL", "");
    // Without stored preferences the splash leads to onboarding; a leftover "viewed" flag would
    // send this walk straight to the login.
    platform::PreferenceStore::instance().remove(platform::PreferenceStore::instance().keys());
    signin::loadFonts();
    signin::setWindowSize(QSize(1280, 720));
}

void TstDemoSignIn::firstRoad()
{
    m_nav = signin::makeNavigator(QSize(1280, 720), &signin::signInScreen);
    m_nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
    m_nav->pushNamed(u"/splash"_s);
    QTest::mouseClick(current<SplashScreen>()->getStartedButton(), Qt::LeftButton);
    QTRY_VERIFY(current<OnBoardingScreen>());
    auto* onboarding = current<OnBoardingScreen>();
    onboarding->carousel()->setDuration(10);
    // Two clicks turn the pages, 0 to 1 and 1 to 2; the third, on the last page, ends the
    // onboarding and opens the login.
    for (int page = 0; page < 3; ++page) {
        QTRY_VERIFY(!onboarding->carousel()->isMoving()); // a click while moving turns nothing
        QTest::mouseClick(onboarding->carousel()->nextButton(), Qt::LeftButton);
    }
    QTRY_VERIFY(current<LoginPage>());
    auto* login = current<LoginPage>();

    // Forgotten password for the demo address.
    QTest::mouseClick(login->findChild<QPushButton*>(u"forgotPasswordLink"_s), Qt::LeftButton);
    auto* forgot = current<ForgotPasswordPage>();
    QVERIFY(forgot);
    QTest::keyClicks(forgot->emailField()->editor(), QString::fromLatin1(DemoBackend::demoEmail));
    QTest::mouseClick(forgot->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(dialogTitle(), u"Password Reset Request Sent"_s);
    QTest::mouseClick(m_nav->currentRoute()->widget()->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
    QTRY_VERIFY(current<LoginPage>());
    // The dialog's OK opens a new login page over the first one, so the old pointer must not be
    // used from here on.
    login = current<LoginPage>();

    QTest::keyClicks(login->emailField()->editor(), QString::fromLatin1(DemoBackend::demoEmail));
    QTest::keyClicks(login->passwordField()->editor(), u"wrong"_s);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    QTRY_COMPARE(login->findChild<QLabel*>(u"loginError"_s)->text(), u"Invalid password"_s);

    // keyClicks adds to what is in the field, so the wrong password has to go first.
    login->passwordField()->editor()->clear();
    QTest::keyClicks(login->passwordField()->editor(), QString::fromLatin1(DemoBackend::demoPassword));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    // The demo student has not accepted the policies yet; this computer is approved.
    QTRY_COMPARE(m_nav->currentRouteName(), u"/codeOfConduct"_s);
    // The message of the refused attempt is gone after the accepted one.
    QCOMPARE(AppProvider::registry().of<LoginProvider>().errorMessage(), QString());
    QCOMPARE(platform::PreferenceStore::instance().getBool(PreferenceKeys::isViewed), std::optional(true));
    // Through an approved record of this very computer, not a missing one ("new" goes the same way).
    QCOMPARE(QCoro::waitFor(DeviceInformation().generateUniqueKey()), std::optional(m_backend->thisComputersKey()));
    QCOMPARE(
        QCoro::waitFor(AppProvider::registry().of<LoginProvider>().checkDeviceDetails()), std::optional(u"approved"_s));
}

QTEST_MAIN(TstDemoSignIn)
#include "tst_demo_sign_in.moc"
