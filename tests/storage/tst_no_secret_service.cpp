/*
 * Drives the encrypted storage helper, the device details and the login screen in a process whose
 * keyring cannot be reached, and checks that values last for the run while no secret reaches the
 * disk or the log. The slots depend on their declared order. The first save makes the store report
 * itself unavailable and leaves a key in the process-wide ProtectedStore, and the later slots read
 * that key back to search for it. The signal spy also lives across slots, so its count covers the
 * whole run.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/providers/app_provider.h"
#include "core/data/preference_keys.h"
#include "core/data/secure_storage_helper.h"
#include "core/settings/device_information.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "presentation/screens/login/login_page.h"
#include "screen_capture.h"

using platform::PreferenceStore;
using platform::ProtectedStore;
using namespace Qt::StringLiterals;

// Runs with a session bus address that leads nowhere: no secret service answers.
namespace {
const QString password = QStringLiteral("Pa55-w0rd-nobus");

// Files under HOME that hold the bytes.
QStringList filesHolding(const QByteArray& needle)
{
    QStringList found;
    // Hidden is needed because application data usually sits in dot folders, which the iterator
    // would otherwise not enter.
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An empty needle is contained in any content, so an empty key would make the disk check
        // fail rather than pass unnoticed.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found << file.fileName();
    }
    return found;
}
}

class TstNoSecretService final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void valuesLiveForThisRunOnlyAndTheUserIsToldOnce();
    void nothingSecretIsWrittenToDisk();
    void deviceIdentityStillWorks();
    void nothingSecretInTheLog();
    void theSignInSaysOnceThatNothingIsRemembered();

private:
    // Made once and never cleared: a count of 1 in a later slot means no second notice since the
    // start.
    std::unique_ptr<QSignalSpy> m_unavailable;
};

void TstNoSecretService::initTestCase()
{
    // Must come before the wipe below. A failed check leaves the slot at once, so a HOME outside
    // this set-up is not emptied.
    QVERIFY(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(u"nonexistent"));
    LogCapture::install();
    QDir home(QDir::homePath());
    // QDir::remove() deletes files only, so folders take the recursive call. Leftovers of an
    // earlier run could otherwise show up in the disk search.
    for (const QString& entry : home.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(QFileInfo(home.filePath(entry)).isDir() ? QDir(home.filePath(entry)).removeRecursively()
                                                        : home.remove(entry));
    // Connected before the first storage call, since a signal sent earlier would not be counted.
    m_unavailable = std::make_unique<QSignalSpy>(&ProtectedStore::instance(), &ProtectedStore::unavailable);
    QVERIFY(ProtectedStore::instance().isAvailable()); // nothing tried yet
}

void TstNoSecretService::valuesLiveForThisRunOnlyAndTheUserIsToldOnce()
{
    // The save succeeds even so: the encrypted text goes to the preferences and its key is held in
    // memory by the protected store.
    QVERIFY(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedPassword, password)));
    QVERIFY(!ProtectedStore::instance().isAvailable());
    QCOMPARE(m_unavailable->count(), 1);
    QCOMPARE(QCoro::waitFor(SecureStorageHelper::getEncryptedString(PreferenceKeys::encryptedPassword)), password);

    QVERIFY(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedEmail, u"a@b.c"_s)));
    QCoro::waitFor(ProtectedStore::instance().write(u"probe"_s, u"v"_s));
    QCOMPARE(QCoro::waitFor(ProtectedStore::instance().read(u"probe"_s)), u"v"_s);
    QCoro::waitFor(ProtectedStore::instance().remove(u"probe"_s));
    QCOMPARE(QCoro::waitFor(ProtectedStore::instance().read(u"probe"_s)), std::nullopt);

    // More saves, reads and removals have gone through the store by now, and none of them repeated
    // the notice.
    QCOMPARE(m_unavailable->count(), 1);
    const QStringList told = LogCapture::linesContaining({ QStringLiteral("protected storage unavailable") });
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].startsWith(u"velmora.platform.protectedstore"));
}

void TstNoSecretService::nothingSecretIsWrittenToDisk()
{
    const auto key = QCoro::waitFor(ProtectedStore::instance().read(ProtectedStorageKeys::encryptionKey));
    QVERIFY(key);
    QVERIFY(QFileInfo::exists(PreferenceStore::filePath())); // the encrypted value is there...
    QCOMPARE(filesHolding(password.toUtf8()), QStringList()); // ...but neither the text
    QCOMPARE(filesHolding(key->toLatin1()), QStringList()); // nor the key that opens it
    // The key is kept as Base64 text, so a file holding its raw bytes would slip past the search
    // above.
    QCOMPARE(filesHolding(QByteArray::fromBase64(key->toLatin1())), QStringList());
}

void TstNoSecretService::deviceIdentityStillWorks()
{
    QVERIFY(PreferenceStore::instance().setString(PreferenceKeys::loginResponse, uR"({"student_id": "42"})"_s));
    const auto details = QCoro::waitFor(DeviceInformation::deviceDetailsMap());
    QVERIFY(details);
    QCOMPARE(details->value(u"uniqueKey"_s).size(), 64);
    QCOMPARE(details->value(u"model_no"_s), QString::fromLatin1(QSysInfo::machineUniqueId()));
    QCOMPARE(details->value(u"device_type"_s), u"Windows"_s);
    // A null QString equals an empty one, so this asks for a text that is not empty, and a missing
    // entry fails too.
    QVERIFY(details->value(u"ip_address"_s) != QString());
    QCOMPARE(m_unavailable->count(), 1);
}

void TstNoSecretService::nothingSecretInTheLog()
{
    const auto key = QCoro::waitFor(ProtectedStore::instance().read(ProtectedStorageKeys::encryptionKey));
    QCOMPARE(LogCapture::linesContaining({ password, key.value_or(QString()) }), QStringList());
}

void TstNoSecretService::theSignInSaysOnceThatNothingIsRemembered()
{
    // The signal was sent slots ago, before any page existed, so the page has to go by the store's
    // present state.
    QVERIFY(!ProtectedStore::instance().isAvailable());
    AppProvider::providers(platform::ProviderRegistry::global());
    AppFonts::load(AppAssets::root());
    platform::ScreenUtil::init(QSizeF(1280, 720));
    platform::MediaQuery::set({ QSizeF(1280, 720 - 31), 0.4, 1.0 });
    // The page is a child of the window, so the returned window owns it and the plain page pointer
    // is valid only while that window lives.
    const auto openLogin = [] {
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto* page = new LoginPage(window.get());
        page->resize(window->size());
        window->show();
        return std::pair { std::move(window), page };
    };
    const QString text = u"The system keyring is not available, so nothing will be remembered after the app closes."_s;

    const auto [first, page] = openLogin();
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    // Polled, because the message need not be up as soon as the window is exposed.
    QTRY_VERIFY(platform::SnackBar::current(page));
    QCOMPARE(platform::SnackBar::current(page)->message(), text);
    QVERIFY(screen::saveScreenshot(*platform::SnackBar::current(page), u"login_nothing_remembered"_s));

    // Once a run: the login screen shown again (after a logout, say) says nothing more.
    const auto [second, again] = openLogin();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    QVERIFY(!platform::SnackBar::current(again));
}

// The login page is a widget, so this test needs the full application object and not the guiless
// one.
QTEST_MAIN(TstNoSecretService)
#include "tst_no_secret_service.moc"
