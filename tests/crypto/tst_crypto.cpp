/*
 * Checks the AES-CTR, AES-CBC, PKCS#7, SHA-256 and random byte functions against published
 * vectors, round trips and unfit input, along with the behaviour when the loadable modules can't
 * be found. The vectors are file-wide constants that the table-driven tests combine with per-row
 * keys and ciphertexts. The first test controls where modules are looked for and ends with the
 * ciphers loaded, a process-wide state the later tests then run in. It has to run before anything
 * else uses a cipher, because it asserts that none is loaded yet.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include "platform/crypto/crypto.h"
#include "platform/modules/module_loader.h"
#include "platform/storage/protected_store.h"

using namespace platform::crypto;

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit shortens the
// vector instead of raising an error. The constants below call this while the program initialises,
// before main.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// NIST SP 800-38A, appendix F: the four plaintext blocks shared by every mode's example.
const QByteArray nistPlain = hex("6bc1bee22e409f96e93d7e117393172a"
                                 "ae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52ef"
                                 "f69f2445df4f9b17ad2b417be66c3710");
// 32 hex digits give 16 bytes; the 256-bit key below has 64 digits for 32 bytes. The key length is
// what selects the AES variant, as no call passes one.
const QByteArray nistKey128 = hex("2b7e151628aed2a6abf7158809cf4f3c");
const QByteArray nistKey256 = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray nistCbcIv = hex("000102030405060708090a0b0c0d0e0f");
// The counter is a big-endian number, so its last byte moves first: the four blocks use endings
// feff, ff00, ff01 and ff02. The vectors thus already cover a carry out of the lowest byte.
const QByteArray nistCtrCounter = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
}

// Qt Test runs the private slots in declaration order, so moving a slot can change the module
// state it sees. A slot ending in _data fills a table, and the slot of the same name without the
// suffix runs once per row.
class TstCrypto final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First: the modules have not loaded yet.
    void withoutTheModulesNothingIsEncipheredOrStored();
    void ctrKnownAnswers_data();
    void ctrKnownAnswers();
    void ctrCounterCarriesAcrossAll128Bits();
    void cbcKnownAnswers_data();
    void cbcKnownAnswers();
    void cbcWithPkcs7RoundTrips_data();
    void cbcWithPkcs7RoundTrips();
    void pkcs7Unpad_data();
    void pkcs7Unpad();
    void unfitKeysAndIvsGiveNone();
    void sha256KnownAnswers();
    void randomBytes();
};

void TstCrypto::withoutTheModulesNothingIsEncipheredOrStored()
{
    // The ciphers and the protected storage live in modules loaded on first use; a program whose
    // modules are missing gets no answer rather than a wrong one, and the storage keeps values in
    // memory for the run, as it does when no secret service answers.
    QTemporaryDir empty;
    platform::ModuleLoader::setModuleDirectory(empty.path());
    QCOMPARE(aesCtr(nistKey128, nistCtrCounter, nistPlain), std::nullopt);
    QCOMPARE(aesCbcEncrypt(nistKey128, nistCbcIv, nistPlain), std::nullopt);
    // The qualified name is needed here, since the unqualified one would find this class's own
    // slot. Failure shows as an empty array, not as nullopt.
    QVERIFY(platform::crypto::randomBytes(16).isEmpty());
    QVERIFY(!platform::ModuleLoader::isCiphersLoaded());

    platform::ProtectedStore& store = platform::ProtectedStore::instance();
    // The spy must be connected before the first read, because that read is what triggers the
    // signal.
    QSignalSpy unavailable(&store, &platform::ProtectedStore::unavailable);
    QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("key"))), std::nullopt);
    QCOMPARE(unavailable.count(), 1);
    QVERIFY(!store.isAvailable());
    // The read above found nothing under this key, so the value read back next can only come from
    // this write, kept in memory.
    QCoro::waitFor(store.write(QStringLiteral("key"), QStringLiteral("value")));
    QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("key"))), QStringLiteral("value"));
    QVERIFY(!platform::ModuleLoader::isSecretsLoaded());

    // Found again (beside the platform library), the ciphers load on the next call, without the
    // protected storage's libraries.
    platform::ModuleLoader::setModuleDirectory(QString());
    // This is the same call that gave nullopt above, so a failed load must not be remembered as
    // final.
    QVERIFY(aesCtr(nistKey128, nistCtrCounter, nistPlain));
    QVERIFY(platform::ModuleLoader::isCiphersLoaded());
    QVERIFY(!platform::ModuleLoader::isSecretsLoaded());
}

void TstCrypto::ctrKnownAnswers_data()
{
    // QFETCH looks columns up by name and type, so both must match the test function's variables.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("F.5.1 CTR-AES128") << nistKey128
                                      << hex("874d6191b620e3261bef6864990db6ce"
                                             "9806f66b7970fdff8617187bb9fffdff"
                                             "5ae4df3edbd5d35e5b4f09020db03eab"
                                             "1e031dda2fbe03d1792170a0f3009cee");
    QTest::newRow("F.5.5 CTR-AES256") << nistKey256
                                      << hex("601ec313775789a5b7a7f504bbf3d228"
                                             "f443e3ca4d62b59aca84e990cacaf5c5"
                                             "2b0930daa23de94ce87017ba2d84988d"
                                             "dfc9c58db67aada613c2dd08457941a6");
}

void TstCrypto::ctrKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    // CTR XORs the plaintext with a key stream, which is why one function serves both directions.
    // The 37-byte case below is two whole blocks plus 5 bytes, and the output keeps that length
    // without padding.
    QCOMPARE(aesCtr(key, nistCtrCounter, nistPlain), cipher);
    QCOMPARE(aesCtr(key, nistCtrCounter, cipher), nistPlain); // F.5.2 / F.5.6: the same operation
    // A partial last block is simply cut short.
    QCOMPARE(aesCtr(key, nistCtrCounter, nistPlain.left(37)), cipher.left(37));
}

void TstCrypto::ctrCounterCarriesAcrossAll128Bits()
{
    // After ff..ff the counter wraps to 00..00: the second block's key stream is E(0), which is the
    // first block's key stream under a zero counter.
    const QByteArray allOnes(16, '\xff');
    // XOR with zeros leaves the key stream itself, so the outputs can be compared block by block.
    const QByteArray zeros(32, '\0');
    const auto wrapped = aesCtr(nistKey256, allOnes, zeros);
    const auto fromZero = aesCtr(nistKey256, QByteArray(16, '\0'), zeros.left(16));
    // A failed QVERIFY returns from the function, so the optionals are not dereferenced when
    // empty.
    QVERIFY(wrapped && fromZero);
    QCOMPARE(wrapped->mid(16), *fromZero);

    // A carry out of the low 64 bits reaches the high half.
    const QByteArray lowOnes = hex("0000000000000000ffffffffffffffff");
    // The second block's counter is the first plus one: the low eight ff bytes turn to zero and
    // the high half goes from 0 to 1. A counter limited to 64 bits would wrap to all zeros and
    // give another key stream.
    const auto carried = aesCtr(nistKey256, lowOnes, zeros);
    const auto next = aesCtr(nistKey256, hex("00000000000000010000000000000000"), zeros.left(16));
    QVERIFY(carried && next);
    QCOMPARE(carried->mid(16), *next);
}

void TstCrypto::cbcKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("F.2.1 CBC-AES128") << nistKey128
                                      << hex("7649abac8119b246cee98e9b12e9197d"
                                             "5086cb9b507219ee95db113a917678b2"
                                             "73bed6b8e3c1743b7116e69e22229516"
                                             "3ff1caa1681fac09120eca307586e1a7");
    QTest::newRow("F.2.5 CBC-AES256") << nistKey256
                                      << hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                             "9cfc4e967edb808d679f777bc6702c7d"
                                             "39f23369a9d9bacfa530e26304231461"
                                             "b2eb05e2c39be9fcda6c19078c6a9d1b");
}

void TstCrypto::cbcKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    QCOMPARE(aesCbcEncrypt(key, nistCbcIv, nistPlain, Padding::None), cipher);
    QCOMPARE(aesCbcDecrypt(key, nistCbcIv, cipher, Padding::None), nistPlain);
    // Without padding only whole blocks are accepted.
    QCOMPARE(aesCbcEncrypt(key, nistCbcIv, nistPlain.left(17), Padding::None), std::nullopt);
    // 17 bytes is one block and one byte over. Decryption refuses it as a whole instead of
    // returning the first block.
    QCOMPARE(aesCbcDecrypt(key, nistCbcIv, cipher.left(17), Padding::None), std::nullopt);
}

void TstCrypto::cbcWithPkcs7RoundTrips_data()
{
    QTest::addColumn<int>("length");
    // The lengths sit on both sides of a block boundary, where the amount of padding changes.
    for (int length : { 0, 1, 15, 16, 17, 64 })
        QTest::addRow("%d bytes", length) << length;
}

// Leaving out the padding argument must mean PKCS#7, which the last comparison proves by padding
// by hand. For 17 bytes, pkcs7Pad adds 15 bytes to reach 32, which Padding::None then accepts.
void TstCrypto::cbcWithPkcs7RoundTrips()
{
    QFETCH(int, length);
    const QByteArray plain = nistPlain.left(length);
    const auto cipher = aesCbcEncrypt(nistKey256, nistCbcIv, plain);
    QVERIFY(cipher);
    // Padding adds at least one byte, so a full block gains another: 0 and 15 bytes give 16, 16
    // and 17 give 32, and 64 gives 80.
    QCOMPARE(cipher->size(), (length / 16 + 1) * 16);
    QCOMPARE(aesCbcDecrypt(nistKey256, nistCbcIv, *cipher), plain);
    // The padded form is exactly the unpadded cipher of the padded text.
    QCOMPARE(aesCbcEncrypt(nistKey256, nistCbcIv, pkcs7Pad(plain), Padding::None), cipher);
}

void TstCrypto::pkcs7Unpad_data()
{
    QTest::addColumn<QByteArray>("data");
    // The optional separates two outcomes: an empty array is a valid text of no bytes, while
    // nullopt means the padding was refused.
    QTest::addColumn<std::optional<QByteArray>>("expected");
    QTest::newRow("one byte") << hex("41424344454647484950515253545501")
                              << std::optional(QByteArray("ABCDEFGHIPQRSTU"));
    QTest::newRow("whole block") << QByteArray(16, '\x10') << std::optional(QByteArray());
    QTest::newRow("two blocks") << QByteArray(16, 'A') + QByteArray(16, '\x10') << std::optional(QByteArray(16, 'A'));
    QTest::newRow("empty") << QByteArray() << std::optional<QByteArray>();
    QTest::newRow("not whole blocks") << QByteArray(17, '\x01') << std::optional<QByteArray>();
    QTest::newRow("zero count") << QByteArray(15, 'A') + '\0' << std::optional<QByteArray>();
    QTest::newRow("count above block") << QByteArray(15, 'A') + '\x11' << std::optional<QByteArray>();
    // The last byte claims three bytes of padding, but the first of those three is 02. Checking
    // the last byte alone would let this through.
    QTest::newRow("uneven padding") << QByteArray(13, 'A') + "\x02\x03\x03" << std::optional<QByteArray>();
}

void TstCrypto::pkcs7Unpad()
{
    QFETCH(QByteArray, data);
    QFETCH(std::optional<QByteArray>, expected);
    // Qualified because the slot of the same name would otherwise be found first; pkcs7Pad has no
    // such clash.
    QCOMPARE(platform::crypto::pkcs7Unpad(data), expected);
    // Accepted rows must pad back to the exact input. Refused rows have no text to pad.
    if (expected)
        QCOMPARE(pkcs7Pad(*expected), data);
}

void TstCrypto::unfitKeysAndIvsGiveNone()
{
    const QByteArray block(16, 'x');
    // One byte short of a 256-bit key: the length must match exactly, and a short key is not
    // filled up.
    QCOMPARE(aesCtr(QByteArray(31, 'k'), nistCtrCounter, block), std::nullopt);
    QCOMPARE(aesCtr(nistKey256, QByteArray(15, 'i'), block), std::nullopt);
    QCOMPARE(aesCbcEncrypt(QByteArray(), nistCbcIv, block), std::nullopt);
    QCOMPARE(aesCbcDecrypt(nistKey256, QByteArray(17, 'i'), block), std::nullopt);
    // Even an empty text enciphers to one 16-byte block, so with padding no valid ciphertext is
    // empty.
    QCOMPARE(aesCbcDecrypt(nistKey256, nistCbcIv, QByteArray()), std::nullopt);
    QVERIFY(aesCtr(hex("000102030405060708090a0b0c0d0e0f1011121314151617"), nistCtrCounter, block)); // AES-192
}

void TstCrypto::sha256KnownAnswers()
{
    QCOMPARE(sha256("abc").toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // An empty message has a digest of its own and is not an error. toHex writes lower-case
    // digits, so the expected text must too.
    QCOMPARE(sha256({}).toHex(), QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

void TstCrypto::randomBytes()
{
    const QByteArray a = platform::crypto::randomBytes(32);
    const QByteArray b = platform::crypto::randomBytes(32);
    // The size check matters because a failed call returns an empty array. Two equal 32-byte
    // results by chance would have odds of 1 in 2^256.
    QCOMPARE(a.size(), 32);
    QVERIFY(a != b);
    QVERIFY(platform::crypto::randomBytes(0).isEmpty());
}

// The guiless main creates a QCoreApplication, giving the event loop that QCoro::waitFor spins
// without needing a display. The moc include after it is required because a Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(TstCrypto)
#include "tst_crypto.moc"
