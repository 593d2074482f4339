/*
 * Runs the preference helper and the provider against the real PreferenceStore and checks each
 * result both through their own calls and in the raw store. The tests share one store for the
 * whole run, so what one writes is still there for the next. The directory is therefore removed
 * before the first test, and the fresh-install test has to come before the first save. Later tests
 * write or clear the keys they depend on before they look. QCoro::waitFor runs the event loop
 * until a coroutine is done, which lets plain test slots check coroutine results.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/storage/preference_store.h"

using platform::PreferenceStore;

namespace {
// Returns the shared instance, so the checks here see its contents directly, without the helper in
// between.
PreferenceStore& store()
{
    return PreferenceStore::instance();
}

// A value for every key of the catalogue, as a signed-in student's store holds them.
void fillCatalogue()
{
    using namespace PreferenceKeys;
    // The value is derived from the key, so a key "k" holds "k-value" and a later check can work
    // out what to expect without a second table.
    for (const QString& key : { loginResponse, authToken, welcomeVideo, welcomeVideoLink, studentId, studentCode,
             agreeCodeConduct, agreeCodeConductValue, agreeHarrasmentPolicy, agreeHarassmentValue, encryptedEmail,
             encryptedPassword, deviceStatus, deviceId, deviceStatusUpdatedAt, browser, userIgnoredVersion,
             lastTimeAlerted, lastVersionAlerted })
        QVERIFY(store().setString(key, key + QStringLiteral("-value")));
    // These keys hold real booleans, not text, so a check over the whole catalogue has to accept
    // either form.
    for (const QString& key : { isLoggedIn, isViewed, isWatched, codeConductPendingSync, harassmentPendingSync,
             rememberMe, darkMode, isTutorialShown })
        QVERIFY(store().setBool(key, true));
}

// The keys a logout must remove, spelled out here independently of the helper, so a key added to
// or dropped from its clearing shows up as a difference. isViewed is not among them, because it
// has to outlive a logout.
const QStringList logoutKeys { PreferenceKeys::loginResponse, PreferenceKeys::authToken, PreferenceKeys::isLoggedIn,
    PreferenceKeys::isWatched, PreferenceKeys::studentId };
}

// Qt Test runs the slots in the order declared here, and that order matters because the store is
// shared: freshInstallAnswersFalse() must stay ahead of the tests that save. A slot ending in
// _data supplies the rows for the test of the same name.
class TstSharedPreferences final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void freshInstallAnswersFalse();
    void savedFlagsHoldInLaterRuns();
    void clearLoginDataRemovesExactlyItsKeys();
    void loginRecordAndToken_data();
    void loginRecordAndToken();
    void providerSavesRunTheActionThenNotify();
    void providerLoadIsWatchedAnswersTheFlagOfThisRun();
    void providerClearLoginData_data();
    void providerClearLoginData();
    void providerResetClearsWithoutNotifying();
};

void TstSharedPreferences::initTestCase()
{
    // A fresh installation: no file before the store is first used.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
}

void TstSharedPreferences::freshInstallAnswersFalse()
{
    // With no key stored, the flags read as false, the record as nullopt and the token as an empty
    // string, not as errors.
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadLoginState()), false);
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadIsViewed()), false);
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadIsWatched()), false);
    QCOMPARE(SharedPreferencesHelper::loginRecord(), std::nullopt);
    QCOMPARE(SharedPreferencesHelper::authToken(), QString());
    // The provider is checked on the same empty store, since it keeps flags of its own besides
    // what the helper reads.
    SharedPreferencesProvider provider;
    QCOMPARE(QCoro::waitFor(provider.loadLoginState()), false);
    QCOMPARE(QCoro::waitFor(provider.loadIsViewed()), false);
    QCOMPARE(QCoro::waitFor(provider.loadIsWatched()), false);
}

void TstSharedPreferences::savedFlagsHoldInLaterRuns()
{
    QVERIFY(QCoro::waitFor(SharedPreferencesHelper::saveLoginState()));
    QVERIFY(QCoro::waitFor(SharedPreferencesHelper::saveIsViewed()));
    QVERIFY(QCoro::waitFor(SharedPreferencesHelper::saveIsWatched()));
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadLoginState()), true);
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadIsViewed()), true);
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadIsWatched()), true);

    // A second store object took no part in the saves above, so reading true from it shows that
    // the values reached the file and not just the memory of the shared instance.
    PreferenceStore later;
    QCOMPARE(later.getBool(PreferenceKeys::isLoggedIn), true);
    QCOMPARE(later.getBool(PreferenceKeys::isViewed), true);
    QCOMPARE(later.getBool(PreferenceKeys::isWatched), true);
}

void TstSharedPreferences::clearLoginDataRemovesExactlyItsKeys()
{
    fillCatalogue();
    // The key list is taken after filling and before clearing, so the expected result is this list
    // minus the logout keys, whatever else earlier tests left in the store.
    const QStringList before = store().keys();
    QVERIFY(QCoro::waitFor(SharedPreferencesHelper::clearLoginData()));

    QStringList expected = before;
    // removeOne() answers false for a key that was not in the list, so this also proves that each
    // logout key was really there to be cleared. It keeps the order of the remaining keys, which
    // the list comparison below depends on.
    for (const QString& key : logoutKeys)
        QVERIFY(expected.removeOne(key));
    QCOMPARE(store().keys(), expected);
    QCOMPARE(PreferenceStore().keys(), expected); // also on disk
    // A text key matches the first half of the condition and a flag the second, so a value that
    // was changed or emptied fails both.
    for (const QString& key : expected) // and untouched
        QVERIFY(store().getString(key) == key + QStringLiteral("-value") || store().getBool(key) == true);

    // The next start shows the login screen, not the onboarding.
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadLoginState()), false);
    // isViewed survives the logout, which is what keeps the onboarding from coming back.
    QCOMPARE(QCoro::waitFor(SharedPreferencesHelper::loadIsViewed()), true);
    // Nothing left to clear is no failure.
    QVERIFY(QCoro::waitFor(SharedPreferencesHelper::clearLoginData()));
}

void TstSharedPreferences::loginRecordAndToken_data()
{
    // The optional tells "no key in the store" apart from "a key with unusable text"; both have to
    // give no record.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("readable");
    QTest::newRow("record") << std::optional(QStringLiteral(R"({"student_id": "42", "token": "t"})")) << true;
    QTest::newRow("absent") << std::optional<QString>() << false;
    QTest::newRow("not JSON") << std::optional(QStringLiteral("{student_id")) << false;
    // This is valid JSON but not an object, so a parser that only checks for syntax errors would
    // wrongly accept it.
    QTest::newRow("a JSON array") << std::optional(QStringLiteral("[1]")) << false;
}

void TstSharedPreferences::loginRecordAndToken()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, readable);
    // Rows run one after another on the same store. Without this removal the "absent" row would
    // still find the text left by the row before it.
    store().remove(PreferenceKeys::loginResponse);
    if (stored)
        store().setString(PreferenceKeys::loginResponse, *stored);
    const auto record = SharedPreferencesHelper::loginRecord();
    QCOMPARE(record.has_value(), readable);
    // Only a present record may be dereferenced, so the rows without one stop at the comparison
    // above.
    if (readable)
        QCOMPARE(record->value(u"student_id").toString(), QStringLiteral("42"));

    store().setString(PreferenceKeys::authToken, QStringLiteral("abc"));
    QCOMPARE(SharedPreferencesHelper::authToken(), QStringLiteral("abc"));
    store().setBool(PreferenceKeys::authToken, true); // not text: no token
    QCOMPARE(SharedPreferencesHelper::authToken(), QString());
}

void TstSharedPreferences::providerSavesRunTheActionThenNotify()
{
    // Earlier tests leave the login flag set in the store, so it is cleared first and the true
    // read further down must come from this save.
    QVERIFY(QCoro::waitFor(SharedPreferencesHelper::clearLoginData()));
    SharedPreferencesProvider provider;
    QSignalSpy changed(&provider, &SharedPreferencesProvider::changed);

    // Starting at -1 separates an action that never ran from one that ran before the first signal,
    // which records 0.
    int notifiedBeforeAction = -1;
    QCoro::waitFor(provider.saveLoginState([&] { notifiedBeforeAction = changed.count(); }));
    QCOMPARE(notifiedBeforeAction, 0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(provider.isLoggedIn());
    QCOMPARE(store().getBool(PreferenceKeys::isLoggedIn), true);

    bool ran = false;
    // The action reads the provider's flag itself, so ran becomes true only if the action was
    // called and the flag was already set by then.
    QCoro::waitFor(provider.saveIsViewed([&] { ran = provider.isViewed(); }));
    QVERIFY(ran); // the flag is set before the action runs
    QCOMPARE(changed.count(), 2);
    QCOMPARE(store().getBool(PreferenceKeys::isViewed), true);

    // This save takes no action, yet it must notify like the other two and bring the total to 3.
    QCoro::waitFor(provider.saveWelcomeScreen());
    QVERIFY(provider.isWatched());
    QCOMPARE(changed.count(), 3);
    QCOMPARE(store().getBool(PreferenceKeys::isWatched), true);
}

void TstSharedPreferences::providerLoadIsWatchedAnswersTheFlagOfThisRun()
{
    // "is_watched" was stored true in an earlier run; this run's provider has not seen the video.
    QVERIFY(store().setBool(PreferenceKeys::isWatched, true));
    // The two stored flags are given opposite values, so the result shows which key was read: a
    // true in isViewed() can only have come from isWatched.
    QVERIFY(store().setBool(PreferenceKeys::isViewed, false));
    SharedPreferencesProvider provider;
    QSignalSpy changed(&provider, &SharedPreferencesProvider::changed);
    // The load answers from the provider's own flag, still false, even though the store says true.
    QCOMPARE(QCoro::waitFor(provider.loadIsWatched()), false);
    QCOMPARE(provider.isViewed(), true); // the value read lands in isViewed
    QCOMPARE(provider.isWatched(), false);

    QCoro::waitFor(provider.saveWelcomeScreen());
    QCOMPARE(QCoro::waitFor(provider.loadIsWatched()), true);
    QCOMPARE(changed.count(), 1); // loads never notify

    // Now the stored flag is false while the provider's is true. The answer stays true because it
    // comes from memory, while isViewed() follows the value read and turns false.
    QVERIFY(store().setBool(PreferenceKeys::isWatched, false));
    QCOMPARE(QCoro::waitFor(provider.loadIsWatched()), true);
    QCOMPARE(provider.isViewed(), false);
}

void TstSharedPreferences::providerClearLoginData_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("update") << true;
    QTest::newRow("silent") << false;
}

void TstSharedPreferences::providerClearLoginData()
{
    QFETCH(bool, update);
    fillCatalogue();
    SharedPreferencesProvider provider;
    // All three provider flags are raised first, so the checks after the clearing cannot pass on
    // initial values. A null action is allowed and simply leaves nothing to run.
    QCoro::waitFor(provider.saveLoginState(nullptr));
    QCoro::waitFor(provider.saveIsViewed(nullptr));
    QCoro::waitFor(provider.saveWelcomeScreen());
    // The spy is attached after the saves, so their own signals do not enter the count.
    QSignalSpy changed(&provider, &SharedPreferencesProvider::changed);

    QCoro::waitFor(provider.clearLoginData(update));
    QCOMPARE(changed.count(), update ? 1 : 0);
    QVERIFY(!provider.isLoggedIn());
    QVERIFY(!provider.isViewed());
    QVERIFY(!provider.isWatched());
    QCOMPARE(provider.loginRecord(), std::nullopt);
    for (const QString& key : logoutKeys)
        QVERIFY2(!store().contains(key), qPrintable(key));
    // The provider's isViewed() is false by now, but the stored flag is still true: clearing
    // resets every flag checked in memory and only the logout keys on disk.
    QCOMPARE(store().getBool(PreferenceKeys::isViewed), true);
    QCOMPARE(store().getBool(PreferenceKeys::rememberMe), true);
}

void TstSharedPreferences::providerResetClearsWithoutNotifying()
{
    fillCatalogue();
    SharedPreferencesProvider provider;
    QCoro::waitFor(provider.saveLoginState(nullptr));
    QSignalSpy changed(&provider, &SharedPreferencesProvider::changed);
    // reset() gives the test nothing to wait on, so the store may be cleared only after it
    // returns. The next check therefore polls, running the event loop, instead of looking once.
    provider.reset();
    QTRY_VERIFY(!store().contains(PreferenceKeys::isLoggedIn));
    QVERIFY(!provider.isLoggedIn());
    // A signal sent late would be missed by an immediate count, so the event loop gets a little
    // more time before zero is accepted.
    QTest::qWait(10);
    QCOMPARE(changed.count(), 0);
    // The logout's keys go, the student id with them; the rest stays.
    QVERIFY(!store().contains(PreferenceKeys::studentId));
    QVERIFY(store().contains(PreferenceKeys::isViewed));
}

// The guiless main creates a QCoreApplication, which gives the coroutines their event loop without
// needing a display.
QTEST_GUILESS_MAIN(TstSharedPreferences)
#include "tst_shared_preferences.moc"
