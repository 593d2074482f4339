/*
 * Plays a password change through the real screens against a DemoBackend that initTestCase starts
 * once and announces to the app through VELMORA_BASE_URL. The one test signs in, has a first
 * change refused, succeeds with the second and is sent to the login page. loginStatus then asks
 * the same backend directly which password it accepts, so the result is checked apart from the
 * screens.
 */
#include <QLabel>
#include <QTest>

#include "../support/demo_sign_in.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "presentation/screens/login/login_page.h"
#include "profile_support.h"

using namespace Qt::StringLiterals;

// The demo student changes the password at the demo backend: a wrong current one is refused with the
// backend's words, the right one signs the student out, and only the new password signs in again.
class TstDemoProfile final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void changeThenSignInWithTheNewPassword();

private:
    int loginStatus(const QString& password);

    // Holds the new password once the test has run, so a further test here could no longer sign in
    // with demoPassword.
    std::unique_ptr<DemoBackend> m_backend;
    profile::ProfileFixture m_fx;
};

void TstDemoProfile::initTestCase()
{
    AppFonts::load(AppAssets::root());
    platform::Navigator::setAnimationsEnabled(false);
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

void TstDemoProfile::cleanup()
{
    m_fx.close();
}

int TstDemoProfile::loginStatus(const QString& password)
{
    ApiService api;
    const ApiResponse response = QCoro::waitFor(api.postRequest(u"std_login_api.php"_s,
        {
            { u"what_data"_s, u"login_user_std"_s },
            { u"username"_s, QString::fromLatin1(DemoBackend::demoEmail) },
            { u"raw_pass"_s, password },
        }));
    // Reads the status in the body, not the HTTP code; a body without a numeric status counts as
    // 200.
    return response.body.toObject().value(u"status"_s).toInt(200);
}

void TstDemoProfile::changeThenSignInWithTheNewPassword()
{
    shell::ShellFixture::freshProviders();
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
    QVERIFY(m_fx.openProfile());
    ChangePasswordDialog* dialog = m_fx.openPasswordDialog();
    QVERIFY(dialog);

    profile::ProfileFixture::fill(dialog, u"not-my-password"_s, u"fresh-pass-42"_s, u"fresh-pass-42"_s);
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->messageLabel()->text(), u"Your current password is incorrect"_s, 10000);

    // The refusal leaves the dialog open with the new password and its confirmation still filled
    // in, so only the current one is typed again.
    profile::ProfileFixture::type(dialog->currentField(), QString::fromLatin1(DemoBackend::demoPassword));
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    platform::AnimatedAlertDialog* done = nullptr;
    // The assignment runs again at each poll, so done points to the dialog when the wait ends.
    QTRY_VERIFY_WITH_TIMEOUT((done = m_fx.find<platform::AnimatedAlertDialog>(u"customDialog"_s)) != nullptr, 10000);
    QTest::mouseClick(done->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginPage*>(m_fx.top()), 10000);
    QCOMPARE(m_fx.shell.nav->depth(), 1);
    QVERIFY(!platform::PreferenceStore::instance().contains(PreferenceKeys::loginResponse));

    QCOMPARE(loginStatus(QString::fromLatin1(DemoBackend::demoPassword)), 401);
    QCOMPARE(loginStatus(u"fresh-pass-42"_s), 200);
}

QTEST_MAIN(TstDemoProfile)
#include "tst_demo_profile.moc"
