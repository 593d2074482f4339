/*
 * Drives the change-password dialog with typed text and clicks against a scripted backend stub,
 * and follows each change to its end. Before each test init signs in and opens the profile page;
 * cleanup closes it and empties the preference store. Tests that need a particular answer script
 * it first and then call submit, which returns while the request may still be running. They
 * therefore poll the provider's isLoading and message, or the requests the stub has recorded,
 * before they compare anything.
 */
#include <QLabel>
#include <QLoggingCategory>
#include <QTest>

#include "app/providers/dashboard_provider.h"
#include "app/providers/notification_provider.h"
#include "core/data/preference_keys.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/widgets/animated_alert_dialog.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/login/login_page.h"
#include "profile_support.h"

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, so StubAnswer is declared
// to it for the "reply" column of outcomes_data.
Q_DECLARE_METATYPE(StubAnswer)

namespace {

// submit types these two by default and noPasswordInTheLog searches the log for them, so they have
// to be texts that no ordinary log line contains.
const QString kCurrent = u"Old-Secret-7731"_s;
const QString kFresh = u"New-Secret-9924"_s;

// The status argument is the HTTP code, while a "status" inside body is a separate value. The rows
// of outcomes_data set them apart on purpose, for example 201 outside and 200 inside.
StubAnswer answer(const QJsonObject& body, int status = 200)
{
    return StubAnswer::json(body, status);
}

}

// The password change: what is sent, how each answer of the backend ends, the form's checks, Cancel
// during a change, and the sign-out after a success. Over the backend stub, offscreen.
class TstPassword final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void outcomes_data();
    void outcomes();
    void refusedConnection();
    void sendsTheFieldsInOrder();
    void withoutStoredLogin();
    void cancelDuringAChange();

    void formChecks_data();
    void formChecks();
    void spacesNeverEnter();
    void visibilityToggles();

    void successSignsOutCompletely();
    void noPasswordInTheLog();

private:
    // Opens the dialog, fills it with the two passwords and presses "Change password".
    ChangePasswordDialog* submit(const QString& current = kCurrent, const QString& fresh = kFresh);
    // Counts what reached the stub, not what the provider started: 0 means nothing was sent, and a
    // request repeated by the network layer counts again.
    int changeRequests() const
    {
        return int(m_fx.shell.stub.requestsTo(u"vle_apis.php"_s, u"change_password_post"_s).size());
    }

    profile::ProfileFixture m_fx;
};

void TstPassword::initTestCase()
{
    // Enables all message levels of the velmora categories before the first request, so that
    // noPasswordInTheLog examines the fullest log these categories give.
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    LogCapture::install();
    AppFonts::load(AppAssets::root());
    platform::Navigator::setAnimationsEnabled(false);
    m_fx.start();
}

void TstPassword::init()
{
    m_fx.signIn();
    // A failure here makes QTest skip the test function, so the tests can rely on an open profile
    // page.
    QVERIFY(m_fx.openProfile());
}

void TstPassword::cleanup()
{
    m_fx.close();
    // Removes whatever keys the test left, be it a full sign-in or one without its token, so the
    // next init starts from an empty store.
    platform::PreferenceStore::instance().remove(platform::PreferenceStore::instance().keys());
}

// Puts fresh into both the new and the confirm field, so the two match and the click leads on to
// the change itself. Returns null when the dialog did not open, which callers must check. The
// answer is not awaited.
ChangePasswordDialog* TstPassword::submit(const QString& current, const QString& fresh)
{
    ChangePasswordDialog* dialog = m_fx.openPasswordDialog();
    if (!dialog)
        return nullptr;
    profile::ProfileFixture::fill(dialog, current, fresh, fresh);
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    return dialog;
}

// Each row gives the stub's answer, whether the success dialog must appear, and the message the
// provider ends with, which is empty on success. Success takes both HTTP 200 and a body status of
// 200, as a number or as text.
void TstPassword::outcomes_data()
{
    QTest::addColumn<StubAnswer>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");

    const QString failed = PasswordProvider::failedText;
    const QString wrong = PasswordProvider::wentWrongText;
    QTest::newRow("200, status 200") << answer({ { u"status"_s, 200 }, { u"message"_s, u"Changed"_s } }) << true
                                     << QString();
    QTest::newRow("200, status \"200\"") << answer({ { u"status"_s, u"200"_s } }) << true << QString();
    QTest::newRow("200, status 401 with message")
        << answer({ { u"status"_s, 401 }, { u"message"_s, u"Current password is wrong"_s } }) << false
        << u"Current password is wrong"_s;
    QTest::newRow("200, status 401 without message") << answer({ { u"status"_s, 401 } }) << false << failed;
    QTest::newRow("200, status 400 with message")
        << answer({ { u"status"_s, 400 }, { u"message"_s, u"Password too weak"_s } }) << false
        << u"Password too weak"_s;
    QTest::newRow("200, status as text \"401\"")
        << answer({ { u"status"_s, u"401"_s }, { u"message"_s, u"Denied"_s } }) << false << u"Denied"_s;
    // HTTP 201 is a failure although the body says 200. The body's own message is shown if there
    // is one, otherwise failedText.
    QTest::newRow("201 with message") << answer({ { u"status"_s, 200 }, { u"message"_s, u"Queued"_s } }, 201) << false
                                      << u"Queued"_s;
    QTest::newRow("201 without message") << answer({ { u"status"_s, 200 } }, 201) << false << failed;
    // The content type does not matter as long as the text parses as a JSON object.
    QTest::newRow("200, body JSON as text")
        << StubAnswer::raw(R"({"status":200})", 200, "text/plain") << true << QString();
    // An answer that is no JSON object, an HTTP 500 and a lost connection all end with the general
    // text; the 500's own "Server down" is not passed on.
    QTest::newRow("200, body not JSON") << StubAnswer::raw("<html>oops</html>", 200, "text/html") << false << wrong;
    QTest::newRow("200, body a list") << StubAnswer::raw("[1,2]") << false << wrong;
    QTest::newRow("HTTP 500") << answer({ { u"message"_s, u"Server down"_s } }, 500) << false << wrong;
    QTest::newRow("connection closed") << StubAnswer::dropped() << false << wrong;
}

void TstPassword::outcomes()
{
    QFETCH(StubAnswer, reply);
    QFETCH(bool, success);
    QFETCH(QString, message);
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s, reply);

    ChangePasswordDialog* dialog = submit();
    QVERIFY(dialog);
    // A connection closed before any answer is tried once more by the network layer.
    QTRY_VERIFY_WITH_TIMEOUT(changeRequests() >= 1, 5000);
    // Means something only after the wait for the request, because isLoading is also false before
    // a change has begun.
    QTRY_VERIFY_WITH_TIMEOUT(!profile::passwords().isLoading(), 10000);
    QCOMPARE(profile::passwords().message(), message);
    auto* done = m_fx.find<platform::AnimatedAlertDialog>(u"customDialog"_s);
    // Compared before done is used: a success row without its dialog stops here, so the pointer is
    // not null in the branch below.
    QCOMPARE(done != nullptr, success);
    if (success) {
        QCOMPARE(done->options().title, PasswordProvider::successTitle);
        QCOMPARE(done->options().message, PasswordProvider::successMessage);
        // A touch beside the dialog must not close it, since the sign-out follows from its OK
        // button.
        QVERIFY(!done->options().dismissOnTouchOutside);
    } else {
        // The message shows in red under the fields, and the button is back.
        QCOMPARE(dialog->messageLabel()->text(), message);
        QVERIFY(dialog->messageLabel()->isVisible());
        QVERIFY(dialog->changeButton()->isVisible());
    }
}

void TstPassword::refusedConnection()
{
    // init has already signed in and opened the page with the stub's address, so both are done
    // again once the address has changed.
    m_fx.close();
    // The variable belongs to the whole process and the later tests need the stub's address, so it
    // is kept here and put back on the last line.
    const QByteArray base = qgetenv("VELMORA_BASE_URL");
    // Nothing listens on this port, so the connection is refused outright. The "connection closed"
    // row of outcomes differs: there the stub takes the request and then drops it.
    qputenv("VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(closedLocalPort()).toUtf8());
    m_fx.signIn();
    QVERIFY(m_fx.openProfile());
    QVERIFY(submit());
    QTRY_COMPARE_WITH_TIMEOUT(profile::passwords().message(), PasswordProvider::wentWrongText, 10000);
    QVERIFY(!profile::passwords().isLoading());
    qputenv("VELMORA_BASE_URL", base);
}

void TstPassword::sendsTheFieldsInOrder()
{
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s, answer({ { u"status"_s, 401 } }));
    // The quote, &, = and ; can act as delimiters in form encodings, and the é is not ASCII, so
    // faulty escaping would split or alter a value. A space would prove nothing, as the fields
    // drop it.
    QVERIFY(submit(u"cur\"rent&x=1"_s, u"n\u00e9w;pass"_s));
    QTRY_COMPARE_WITH_TIMEOUT(changeRequests(), 1, 5000);
    const RecordedRequest r = m_fx.shell.stub.requestsTo(u"vle_apis.php"_s, u"change_password_post"_s).first();
    QCOMPARE(r.method, u"POST"_s);
    QCOMPARE(r.path, BackendStub::apiFolder() + u"/vle_apis.php"_s);
    // The list comparison fixes the order as well as the names, with what_data last, and would
    // fail on an additional field.
    QCOMPARE(r.fieldNames(),
        QStringList({ u"auth_token"_s, u"student_id"_s, u"current_password"_s, u"new_password"_s, u"confirm_password"_s,
            u"what_data"_s }));
    QCOMPARE(r.value(u"auth_token"_s), u"tok-123"_s);
    QCOMPARE(r.value(u"student_id"_s), u"10452"_s);
    // As typed, each in its own field.
    QCOMPARE(r.value(u"current_password"_s), u"cur\"rent&x=1"_s);
    QCOMPARE(r.value(u"new_password"_s), u"n\u00e9w;pass"_s);
    QCOMPARE(r.value(u"confirm_password"_s), u"n\u00e9w;pass"_s);
    // All fields travel in the body; nothing, and so no password, may show up in the address.
    QVERIFY(r.query.isEmpty());
}

void TstPassword::withoutStoredLogin()
{
    // Taken away after init has opened the page, so the provider has to look in the store when the
    // change is made. The missing token alone is enough to stop it.
    platform::PreferenceStore::instance().remove(PreferenceKeys::authToken);
    QVERIFY(submit());
    QTRY_COMPARE_WITH_TIMEOUT(profile::passwords().message(), PasswordProvider::missingLoginText, 5000);
    // Spells the wording out, so that an edit of the constant is noticed here.
    QCOMPARE(profile::passwords().message(), u"Your sign-in was not found. Please sign in again."_s);
    QVERIFY(!profile::passwords().isLoading());
    // The missing sign-in is found before anything goes out to the network.
    QCOMPARE(changeRequests(), 0);
}

void TstPassword::cancelDuringAChange()
{
    // The delay of 8000 is longer than any single 5000 ms wait below, and the delayed answer would
    // be a success. An early end with wentWrongText can therefore only come from the Cancel.
    m_fx.shell.stub.script(
        u"vle_apis.php"_s, u"change_password_post"_s, delayed(answer({ { u"status"_s, 200 } }), 8000));
    ChangePasswordDialog* dialog = submit();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(changeRequests(), 1, 5000);
    // While it runs: the spinner instead of the button.
    QVERIFY(profile::passwords().isLoading());
    QVERIFY(!dialog->changeButton()->isVisible());
    QVERIFY(m_fx.find<platform::CircularProgressIndicator>(u"changePasswordSpinner"_s)->isVisible());

    // QPointer turns null when the dialog is destroyed, so the wait below covers its deletion and
    // not just its hiding.
    QPointer<ChangePasswordDialog> open(dialog);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!open, 5000);
    QVERIFY(!profile::passwords().isLoading());
    // The controllers are reached through the provider and outlive the dialog, so Cancel has to
    // empty them or the passwords would remain there.
    QCOMPARE(profile::passwords().currentPasswordController()->text(), QString());
    QCOMPARE(profile::passwords().newPasswordController()->text(), QString());
    // The cancelled request ends as a failure, long before the server's answer.
    QTRY_COMPARE_WITH_TIMEOUT(profile::passwords().message(), PasswordProvider::wentWrongText, 5000);
    QVERIFY(!m_fx.find<platform::AnimatedAlertDialog>(u"customDialog"_s));
}

// Each row fills the three fields and lists the error expected under each, in the order current,
// new, confirm.
void TstPassword::formChecks_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QStringList>("errors"); // of the three fields, "" where valid

    const QString cur = u"Current password is required"_s;
    const QString nw = u"New password is required"_s;
    const QString conf = u"Confirm password is required"_s;
    const QString mismatch = u"Passwords do not match"_s;
    QTest::newRow("all empty") << QString() << QString() << QString() << QStringList { cur, nw, conf };
    QTest::newRow("current empty") << QString() << u"abc"_s << u"abc"_s << QStringList { cur, {}, {} };
    // An empty new password beside a filled confirmation gives two errors at once, since "" and
    // "abc" also differ.
    QTest::newRow("new empty") << u"old"_s << QString() << u"abc"_s << QStringList { {}, nw, mismatch };
    // An empty confirmation is reported as missing and not as a mismatch, although it differs from
    // "abc" too.
    QTest::newRow("confirm empty") << u"old"_s << u"abc"_s << QString() << QStringList { {}, {}, conf };
    QTest::newRow("mismatch") << u"old"_s << u"abc"_s << u"abd"_s << QStringList { {}, {}, mismatch };
    QTest::newRow("case differs") << u"old"_s << u"Abc"_s << u"abc"_s << QStringList { {}, {}, mismatch };
    QTest::newRow("valid") << u"old"_s << u"abc"_s << u"abc"_s << QStringList { {}, {}, {} };
    // The form has no rule against choosing the old password again.
    QTest::newRow("new equals old") << u"same"_s << u"same"_s << u"same"_s << QStringList { {}, {}, {} };
}

void TstPassword::formChecks()
{
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QStringList, errors);
    // With a 401 the valid rows send their request without reaching the success dialog and the
    // sign-out behind it.
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s, answer({ { u"status"_s, 401 } }));
    ChangePasswordDialog* dialog = m_fx.openPasswordDialog();
    QVERIFY(dialog);
    profile::ProfileFixture::fill(dialog, current, fresh, confirm);
    // Not checked while typing.
    QCOMPARE(dialog->confirmField()->errorText(), QString());
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    // Read without a wait, because the checks run inside the click itself.
    QCOMPARE(QStringList({ dialog->currentField()->errorText(), dialog->newField()->errorText(),
                 dialog->confirmField()->errorText() }),
        errors);
    // Three empty errors mark a valid row. Only then is a request awaited, and the final count
    // must be 1; for the other rows it must be 0.
    const bool valid = errors == QStringList { {}, {}, {} };
    if (valid)
        QTRY_COMPARE_WITH_TIMEOUT(changeRequests(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!profile::passwords().isLoading(), 5000);
    QCOMPARE(changeRequests(), valid ? 1 : 0);
}

void TstPassword::spacesNeverEnter()
{
    ChangePasswordDialog* dialog = m_fx.openPasswordDialog();
    QVERIFY(dialog);
    // The text is compared in the editor and in the provider's controller, because a space
    // filtered from only one of them would still be shown or sent. " a b  c " becomes "abc" in
    // both.
    for (CustomPasswordField* field : { dialog->currentField(), dialog->newField(), dialog->confirmField() }) {
        profile::ProfileFixture::type(field, u" a b  c "_s);
        QCOMPARE(field->editor()->text(), u"abc"_s);
        QCOMPARE(field->controller()->text(), u"abc"_s);
    }
    // A pasted text loses its spaces too.
    dialog->newField()->editor()->setFocus();
    // Empties the field first, as the loop above has left "abc" in it.
    dialog->newField()->editor()->clear();
    // insert hands the text over in one piece, as a paste does. It must be accepted without its
    // spaces, not refused as a whole.
    dialog->newField()->editor()->insert(u"pass word 1"_s);
    QCOMPARE(profile::passwords().newPasswordController()->text(), u"password1"_s);
}

void TstPassword::visibilityToggles()
{
    ChangePasswordDialog* dialog = m_fx.openPasswordDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->newField()->obscureText());
    QCOMPARE(dialog->newField()->editor()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(dialog->newField()->toggleButton(), Qt::LeftButton);
    // The button flips a flag held by the provider, and the editor's echo mode follows it.
    QVERIFY(!profile::passwords().obscureNewPassword());
    QCOMPARE(dialog->newField()->editor()->echoMode(), QLineEdit::Normal);
    // Each field has its own flag.
    QVERIFY(dialog->currentField()->obscureText());
    QVERIFY(dialog->confirmField()->obscureText());
}

void TstPassword::successSignsOutCompletely()
{
    // init opened the profile page alone, while this test needs a loaded dashboard beneath it, so
    // the session is built up again from the start.
    m_fx.close();
    m_fx.shell.scriptDefaults();
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s, answer({ { u"status"_s, 200 } }));
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    // The dashboard with its record and notifications loaded, then the profile over it.
    QVERIFY(m_fx.shell.openDashboard(QSize(1280, 720)));
    auto& registry = platform::ProviderRegistry::global();
    // These two waits make sure there is something to clear. Without them the checks for an empty
    // dashboard and empty notifications at the end could pass without proving anything.
    QTRY_VERIFY_WITH_TIMEOUT(registry.of<DashboardProvider>().dashboardModel().has_value(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!registry.of<NotificationProvider>().notifications().isEmpty(), 10000);
    m_fx.shell.nav->pushNamed(u"/profileRoute"_s);
    // The page was pushed by its route and not by openProfile, so the fixture's page pointer is
    // set here.
    QTRY_VERIFY_WITH_TIMEOUT((m_fx.page = m_fx.find<ProfilePage>(u"profilePage"_s)) != nullptr, 5000);

    QVERIFY(submit());
    platform::AnimatedAlertDialog* done = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((done = m_fx.find<platform::AnimatedAlertDialog>(u"customDialog"_s)) != nullptr, 10000);
    auto* ok = done->findChild<QPushButton*>(u"alertDialogOk"_s);
    QVERIFY(ok);
    QCOMPARE(ok->text(), u"OK"_s);
    QTest::mouseClick(ok, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginPage*>(m_fx.top()), 10000);
    // A depth of 1 means the login page is the only one left, so going back cannot lead to the
    // signed-out student's pages.
    QCOMPARE(m_fx.shell.nav->depth(), 1);
    auto& prefs = platform::PreferenceStore::instance();
    QVERIFY(!prefs.contains(PreferenceKeys::loginResponse));
    QVERIFY(!prefs.contains(PreferenceKeys::authToken));
    QVERIFY(!prefs.contains(PreferenceKeys::studentId));
    QVERIFY(!registry.of<DashboardProvider>().dashboardModel().has_value());
    QVERIFY(registry.of<NotificationProvider>().notifications().isEmpty());
    QCOMPARE(profile::passwords().currentPasswordController()->text(), QString());
    QCOMPARE(profile::passwords().newPasswordController()->text(), QString());
    QCOMPARE(profile::passwords().confirmPasswordController()->text(), QString());
    m_fx.shell.closeWindow();
}

void TstPassword::noPasswordInTheLog()
{
    // Drops the lines of earlier tests and of init, so that only this dialog's changes are
    // examined.
    LogCapture::clear();
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s,
        answer({ { u"status"_s, 401 }, { u"message"_s, u"Wrong"_s } }), 1);
    QVERIFY(submit());
    QTRY_COMPARE_WITH_TIMEOUT(profile::passwords().message(), u"Wrong"_s, 5000);
    // After the refusal the same passwords are sent again from the open dialog, so the log covers
    // a failed and a successful change.
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"change_password_post"_s, answer({ { u"status"_s, 200 } }), 1);
    auto* dialog = m_fx.find<ChangePasswordDialog>(u"changePasswordDialog"_s);
    QTest::mouseClick(dialog->changeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.find<platform::AnimatedAlertDialog>(u"customDialog"_s), 5000);
    // An empty log would let the next check pass without proof.
    QVERIFY(!LogCapture::lines().isEmpty());
    // Comparing the matching lines with an empty list makes a failure print the differing entry.
    QCOMPARE(LogCapture::linesContaining({ kCurrent, kFresh }), QStringList());
}

QTEST_MAIN(TstPassword)
#include "tst_password.moc"
