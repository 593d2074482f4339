/*
 * Checks the encrypted storage helper against a working keyring: the key lives in the protected
 * store, the encrypted texts in the preferences, and a text can be read only with both. The
 * helpers save() and read() go through one preference key, so each slot replaces what the last one
 * left there. Slots that need the encryption key either save something first or remove the key to
 * get back to a first start. Secrets are gathered along the way, and the last slot looks for them
 * in the captured log, so it has to run after the others.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <QCoroTask>

#include "core/data/preference_keys.h"
#include "core/data/secure_storage_helper.h"
#include "log_capture.h"
#include "platform/crypto/crypto.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"

using platform::PreferenceStore;
using platform::ProtectedStore;

namespace {
const QString emailKey = PreferenceKeys::encryptedEmail;

PreferenceStore& prefs()
{
    return PreferenceStore::instance();
}

ProtectedStore& keychain()
{
    return ProtectedStore::instance();
}

// The key as the helper keeps it in the protected storage.
QByteArray storedKey()
{
    const auto text = QCoro::waitFor(keychain().read(ProtectedStorageKeys::encryptionKey));
    // An absent key comes back as empty bytes, which the slots take to mean that no key has been
    // made.
    return text ? QByteArray::fromBase64(text->toLatin1()) : QByteArray();
}

// Returns the text as it lies in the preferences, not the one passed in. Empty means the save
// failed: even an empty text is stored with a prefix, an IV and one padding block.
QString save(const QString& text)
{
    if (!QCoro::waitFor(SecureStorageHelper::saveEncryptedString(emailKey, text)))
        return QString();
    return prefs().getString(emailKey).value_or(QString());
}

// Keeps three outcomes apart: the text, an empty text when something is stored but cannot be
// opened, and nullopt when no text is stored.
std::optional<QString> read()
{
    return QCoro::waitFor(SecureStorageHelper::getEncryptedString(emailKey));
}

// Every secret the test handles, to be looked for in the log at the end.
QStringList& secrets()
{
    static QStringList s;
    return s;
}
}

class TstSecureStorage final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void protectedStoreRoundTrip();
    void firstSaveCreatesTheKey();
    void savedTextsReadBack_data();
    void savedTextsReadBack();
    void equalTextsGiveDifferentStoredTexts();
    void absentAndRemovedValues();
    void malformedStoredTextsReadAsEmpty_data();
    void malformedStoredTextsReadAsEmpty();
    void valuesOfTheOneIvFormStillRead_data();
    void valuesOfTheOneIvFormStillRead();
    void concurrentFirstSavesShareOneKey();
    void lostKeyMeansNothingRemembered();
    void nothingSecretInTheLog();
};

void TstSecureStorage::initTestCase()
{
    // Installed before the first storage call so that the search at the end covers the whole run.
    LogCapture::install();
    // This test's keyring outlives a run: start from a fresh installation.
    for (const QString& key :
        { ProtectedStorageKeys::encryptionKey, ProtectedStorageKeys::encryptionIv, QStringLiteral("probe") })
        QCoro::waitFor(keychain().remove(key));
    // Values left from an earlier run were encrypted under the key just removed and could not be
    // opened any more.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // Asked only after the removals, because the store counts as available until a call has
    // failed.
    QVERIFY2(keychain().isAvailable(), "this test needs the secret service of dbus-run-session");
}

void TstSecureStorage::protectedStoreRoundTrip()
{
    const QString value = QStringLiteral("pa55-wörd");
    secrets() << value;
    QCOMPARE(QCoro::waitFor(keychain().read(QStringLiteral("probe"))), std::nullopt);
    QCoro::waitFor(keychain().write(QStringLiteral("probe"), value));
    QCOMPARE(QCoro::waitFor(keychain().read(QStringLiteral("probe"))), value);
    QCoro::waitFor(keychain().remove(QStringLiteral("probe")));
    QCoro::waitFor(keychain().remove(QStringLiteral("probe"))); // removing what is gone is fine
    QCOMPARE(QCoro::waitFor(keychain().read(QStringLiteral("probe"))), std::nullopt);
    QVERIFY(keychain().isAvailable());
}

void TstSecureStorage::firstSaveCreatesTheKey()
{
    // Holds only while no earlier slot has saved through the helper; the round trip above uses the
    // protected store directly.
    QVERIFY(storedKey().isEmpty());
    secrets() << QStringLiteral("first@velmora.example");
    QVERIFY(!save(QStringLiteral("first@velmora.example")).isEmpty());
    const QByteArray key = storedKey();
    QCOMPARE(key.size(), 32);
    // Both spellings are noted, since a log line could show the key as Base64 or as hex.
    secrets() << QString::fromLatin1(key.toBase64()) << QString::fromLatin1(key.toHex());
    // Values carry their own IV: none is kept beside the key.
    QCOMPARE(QCoro::waitFor(keychain().read(ProtectedStorageKeys::encryptionIv)), std::nullopt);
    // The key stays the same from then on.
    save(QStringLiteral("second"));
    QCOMPARE(storedKey(), key);
}

void TstSecureStorage::savedTextsReadBack_data()
{
    QTest::addColumn<QString>("text");
    // The lengths sit around the 16-byte block: 15 bytes get 1 byte of padding, 16 get a whole
    // extra block, and 17 get 15 bytes.
    QTest::newRow("empty") << QString();
    QTest::newRow("15 bytes") << QStringLiteral("abcdefghijklmno");
    QTest::newRow("16 bytes") << QStringLiteral("abcdefghijklmnop");
    QTest::newRow("17 bytes") << QStringLiteral("abcdefghijklmnopq");
    QTest::newRow("non-ASCII") << QStringLiteral("Pässwörd✓ 密码 \U0001F511");
}

void TstSecureStorage::savedTextsReadBack()
{
    QFETCH(QString, text);
    secrets() << text;
    const QString stored = save(text);
    QVERIFY(stored.startsWith(QStringLiteral("v2:")));
    // An empty text is contained in any string, so that row is let through.
    QVERIFY(!stored.contains(text) || text.isEmpty());
    // IV, then the padded cipher bytes: 1 to 16 bytes longer than the text, whole blocks.
    const QByteArray bytes = QByteArray::fromBase64(stored.mid(3).toLatin1());
    // Counted in UTF-8 bytes, which are what gets encrypted: the non-ASCII row has 15 QChars but
    // 25 bytes.
    const qsizetype plainLength = text.toUtf8().size();
    // For 15 bytes this gives 16 + (0 + 1) * 16 = 32, for 16 bytes 16 + (1 + 1) * 16 = 48.
    QCOMPARE(bytes.size(), 16 + (plainLength / 16 + 1) * 16);
    QCOMPARE(read(), text);
    QCOMPARE(PreferenceStore().getString(emailKey), stored); // stored on disk, read by a later run
}

// In CTR mode one key with one IV yields one key stream, so equal texts would give equal cipher
// bytes. The first 16 decoded bytes are the IV, and they have to differ between two saves.
void TstSecureStorage::equalTextsGiveDifferentStoredTexts()
{
    const QString first = save(QStringLiteral("same@velmora.example"));
    const QString second = save(QStringLiteral("same@velmora.example"));
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    // Not even their cipher bytes share a key stream.
    QVERIFY(QByteArray::fromBase64(first.mid(3).toLatin1()).left(16)
        != QByteArray::fromBase64(second.mid(3).toLatin1()).left(16));
    QCOMPARE(read(), QStringLiteral("same@velmora.example"));
}

void TstSecureStorage::absentAndRemovedValues()
{
    save(QStringLiteral("x"));
    QVERIFY(QCoro::waitFor(SecureStorageHelper::removeEncryptedData(emailKey)));
    QCOMPARE(read(), std::nullopt);
    QVERIFY(QCoro::waitFor(SecureStorageHelper::removeEncryptedData(emailKey))); // absent: nothing to do
    QVERIFY(!PreferenceStore().contains(emailKey));
    // A key that holds no text counts as absent.
    prefs().setBool(emailKey, true);
    // Unlike a malformed text, which reads as empty, a value of another type reads as none.
    QCOMPARE(read(), std::nullopt);
}

void TstSecureStorage::malformedStoredTextsReadAsEmpty_data()
{
    save(QStringLiteral("k")); // makes sure the key exists
    const QByteArray key = storedKey();
    const QByteArray iv = platform::crypto::randomBytes(16);
    // Encrypts the bytes as they are, without padding them, so that each row decides what the
    // helper finds after decrypting. The real key is used, so a row fails for its form and not for
    // a wrong key.
    auto ctr = [&](const QByteArray& bytes) -> QByteArray { return *platform::crypto::aesCtr(key, iv, bytes); };
    auto current = [&](const QByteArray& cipher) -> QString {
        return QStringLiteral("v2:") + QString::fromLatin1(QByteArray(iv + cipher).toBase64());
    };

    QTest::addColumn<QString>("stored");
    QTest::newRow("plain text") << QStringLiteral("not base64 at all!");
    QTest::newRow("current form, not base64") << QStringLiteral("v2:%%%");
    QTest::newRow("empty text") << QString();
    QTest::newRow("old form, 15 bytes") << QString::fromLatin1(QByteArray(15, 'a').toBase64());
    // Even an empty text has one block of padding, so an IV with nothing after it is malformed.
    QTest::newRow("current form, IV only") << current({});
    // Padded data comes in whole blocks, and 17 is not a multiple of 16.
    QTest::newRow("current form, 17 cipher bytes") << current(ctr(QByteArray(17, 'a')));
    QTest::newRow("current form, short IV")
        << QStringLiteral("v2:") + QString::fromLatin1(QByteArray(8, 'i').toBase64());
    // The last byte gives the padding length, which must be 1 to 16; here it is 0.
    QTest::newRow("current form, zero padding") << current(ctr(QByteArray(15, 'a') + '\0'));
    // The last byte is 0x11, so it claims 17 bytes of padding, more than a block holds.
    QTest::newRow("current form, padding above 16") << current(ctr(QByteArray(15, 'a') + '\x11'));
    // The last byte claims 3 bytes of padding, but the middle one of those three is 2 and not 3.
    QTest::newRow("current form, uneven padding") << current(ctr(QByteArray(13, 'a') + "\x03\x02\x03"));
}

void TstSecureStorage::malformedStoredTextsReadAsEmpty()
{
    QFETCH(QString, stored);
    // Written past the helper, which would encrypt the text and never store such a form.
    QVERIFY(prefs().setString(emailKey, stored));
    QCOMPARE(read(), QString()); // empty, not none: something was stored
}

void TstSecureStorage::valuesOfTheOneIvFormStillRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("e-mail") << QStringLiteral("student@velmora.example");
    QTest::newRow("empty") << QString();
    QTest::newRow("32 bytes") << QStringLiteral("0123456789abcdef0123456789abcdef");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße");
}

// The old form is the bare Base64 of the cipher bytes, with no prefix and no IV inside; its one IV
// lies in the protected store beside the key. The slot builds such a value by hand, as save()
// writes only the current form.
void TstSecureStorage::valuesOfTheOneIvFormStillRead()
{
    QFETCH(QString, text);
    save(QStringLiteral("k"));
    const QByteArray key = storedKey();
    const QByteArray oldIv = platform::crypto::randomBytes(16);
    const QString oldForm = QString::fromLatin1(
        platform::crypto::aesCtr(key, oldIv, platform::crypto::pkcs7Pad(text.toUtf8()))->toBase64());

    // Without its IV an old value cannot be read, and nothing is made up in its place.
    QCoro::waitFor(keychain().remove(ProtectedStorageKeys::encryptionIv));
    QVERIFY(prefs().setString(emailKey, oldForm));
    QCOMPARE(read(), QString());
    QCOMPARE(QCoro::waitFor(keychain().read(ProtectedStorageKeys::encryptionIv)), std::nullopt);

    QCoro::waitFor(keychain().write(ProtectedStorageKeys::encryptionIv, QString::fromLatin1(oldIv.toBase64())));
    QCOMPARE(read(), text);
    // Saving again writes the current form.
    QVERIFY(save(text).startsWith(QStringLiteral("v2:")));
    QCOMPARE(read(), text);
    // Leaves the keyring without a shared IV again, as it was after the first save.
    QCoro::waitFor(keychain().remove(ProtectedStorageKeys::encryptionIv));
}

void TstSecureStorage::concurrentFirstSavesShareOneKey()
{
    QCoro::waitFor(keychain().remove(ProtectedStorageKeys::encryptionKey));
    // Both start before either has its key; were each to make one, the first value would be lost.
    auto email = SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedEmail, QStringLiteral("a@b.c"));
    // QCoro tasks start running when called, not when awaited, so both saves are under way before
    // the first wait.
    auto password = SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedPassword, QStringLiteral("pw-1"));
    secrets() << QStringLiteral("pw-1");
    QVERIFY(QCoro::waitFor(std::move(email)));
    QVERIFY(QCoro::waitFor(std::move(password)));
    QCOMPARE(QCoro::waitFor(SecureStorageHelper::getEncryptedString(PreferenceKeys::encryptedEmail)),
        QStringLiteral("a@b.c"));
    // Had each save made its own key, only the one stored last would remain, and one of these two
    // reads would come back empty.
    QCOMPARE(QCoro::waitFor(SecureStorageHelper::getEncryptedString(PreferenceKeys::encryptedPassword)),
        QStringLiteral("pw-1"));
    // The key was removed at the start of this slot, so this is a new one and must be searched for
    // as well.
    const QByteArray key = storedKey();
    secrets() << QString::fromLatin1(key.toBase64()) << QString::fromLatin1(key.toHex());
}

void TstSecureStorage::lostKeyMeansNothingRemembered()
{
    save(QStringLiteral("remembered"));
    QCoro::waitFor(keychain().remove(ProtectedStorageKeys::encryptionKey));
    QCOMPARE(read(), QString());
    // A malformed key is not replaced: values under the real one must not be orphaned by a glitch.
    QCoro::waitFor(keychain().write(ProtectedStorageKeys::encryptionKey, QStringLiteral("c2hvcnQ=")));
    // Eight Base64 characters hold at most 6 bytes, not the 32 of a key. The save has to fail and
    // leave the stored key as it is.
    QVERIFY(!QCoro::waitFor(SecureStorageHelper::saveEncryptedString(emailKey, QStringLiteral("x"))));
    QCOMPARE(QCoro::waitFor(keychain().read(ProtectedStorageKeys::encryptionKey)), QStringLiteral("c2hvcnQ="));
    // Left in place, the malformed key would make further saves fail too.
    QCoro::waitFor(keychain().remove(ProtectedStorageKeys::encryptionKey));
}

void TstSecureStorage::nothingSecretInTheLog()
{
    // The empty row of savedTextsReadBack added an empty text, which is part of any line and says
    // nothing about a leak.
    secrets().removeAll(QString());
    // Guards against a search for nothing: a full run gathers 11 entries, so this fails when the
    // slot is run alone.
    QVERIFY(secrets().size() > 8);
    QCOMPARE(LogCapture::linesContaining(secrets()), QStringList());
}

QTEST_GUILESS_MAIN(TstSecureStorage)
#include "tst_secure_storage.moc"
