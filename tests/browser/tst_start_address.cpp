/*
 * Tests how the learning environment's start address is fetched, deciphered and kept. WebViewModel
 * and WebViewProvider each ask the backend through getUrl(), sending the student id and token
 * found in the preference store, and take the address from an answer of three base64 items: IV,
 * AES-CBC cipher text and key. A stub server, reached through VELMORA_BASE_URL, plays the backend;
 * a test scripts its answer, waits for getUrl() and compares the address, the notifications or the
 * requests received. init() puts back the sign-in and empties the stub's scripts and requests
 * before each test.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "core/data/session_generation.h"
#include "app/providers/vle/web_view_model.h"
#include "app/providers/vle/web_view_provider.h"
#include "backend_stub.h"
#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "demo_backend.h"
#include "log_capture.h"
#include "platform/crypto/crypto.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;

namespace {

const QString kStudentId = u"10452"_s;
const QString kToken = u"tok-81f2"_s;
// The address a model holds before a fetch, to see whether a failed one leaves it alone.
const QUrl kEarlier(u"https://earlier.example/"_s);

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray bytesOf(char fill, int count)
{
    return QByteArray(count, fill);
}

// The backend's answer: [IV, cipher text, key], each in base64.
QJsonObject answer(const QByteArray& iv, const QByteArray& cipher, const QByteArray& key)
{
    return QJsonObject { { u"status"_s, 200 }, { u"data"_s, QJsonArray { base64(iv), base64(cipher), base64(key) } } };
}

// A well-formed answer for `plain`. The key length picks the cipher: 16, 24 or 32 bytes for
// AES-128, -192 or -256; the IV is one block of 16 bytes in each case.
QJsonObject enciphered(const QByteArray& plain, int keyLength)
{
    const QByteArray key = bytesOf('k', keyLength);
    const QByteArray iv = bytesOf('v', 16);
    return answer(iv, platform::crypto::aesCbcEncrypt(key, iv, plain).value_or(QByteArray()), key);
}

// The student id sits inside the stored login answer and the token under a key of its own. A
// request needs both.
void signIn()
{
    PreferenceStore::instance().setString(PreferenceKeys::loginResponse,
        QString::fromUtf8(
            QJsonDocument(QJsonObject { { u"student_id"_s, kStudentId } }).toJson(QJsonDocument::Compact)));
    PreferenceStore::instance().setString(PreferenceKeys::authToken, kToken);
}

}

class TstStartAddress final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void theQueryCarriesExactlyItsThreeKeys();
    void signedOutAsksNothing_data();
    void signedOutAsksNothing();
    void aReplyAfterLogoutLeavesNothing();
    void theProviderForgetsItsAddressAtLogout();
    void theStubsOwnAnswerDeciphers();
    void deciphersTheDemoBackendsStartPage();

private:
    std::unique_ptr<BackendStub> m_stub;
};

void TstStartAddress::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // Removes preferences kept from an earlier run, before init() signs in.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    m_stub = std::make_unique<BackendStub>();
    QVERIFY(m_stub->listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub->apiBase().toUtf8());
}

void TstStartAddress::init()
{
    m_stub->clearScripts();
    m_stub->clearRequests();
    // Needed each time, since the signed-out tests remove one of the two values.
    signIn();
    LogCapture::clear();
}

void TstStartAddress::answers_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("address"); // null: the address stays as it was

    const QByteArray page = "https://vle.example/login/index.php?token=s3cr3t&id=10452";
    const QString address = QString::fromUtf8(page);
    QTest::newRow("AES-128") << enciphered(page, 16) << address;
    QTest::newRow("AES-192") << enciphered(page, 24) << address;
    QTest::newRow("AES-256") << enciphered(page, 32) << address;
    // Items after the third are ignored.
    QJsonObject four = enciphered(page, 32);
    QJsonArray items = four.value(u"data"_s).toArray();
    items.append(u"more"_s);
    four.insert(u"data"_s, items);
    QTest::newRow("four items") << four << address;
    // A byte that is no UTF-8 becomes U+FFFD instead of failing the fetch.
    QTest::newRow("invalid UTF-8") << enciphered("https://vle.example/\xff/x", 16)
                                   << u"https://vle.example/"_s + QChar(0xfffd) + u"/x"_s;

    const QByteArray key = bytesOf('k', 16);
    const QByteArray iv = bytesOf('v', 16);
    const QByteArray cipher = platform::crypto::aesCbcEncrypt(key, iv, page).value_or(QByteArray());
    // From this row on the answer cannot be used, and a null address is expected: the old one
    // stays.
    QTest::newRow("wrong key") << answer(iv, cipher, bytesOf('w', 16)) << QString();
    // AES takes no key of 20 bytes, and CBC needs an IV of exactly one block, 16 bytes, so the
    // next row's 15 fail too.
    QTest::newRow("key of 20 bytes") << answer(iv, cipher, bytesOf('k', 20)) << QString();
    QTest::newRow("15-byte IV") << answer(bytesOf('v', 15), cipher, key) << QString();
    // A last block whose final byte is no padding count.
    const QByteArray unpadded
        = platform::crypto::aesCbcEncrypt(key, iv, QByteArray(16, '\0'), platform::crypto::Padding::None)
              .value_or(QByteArray());
    // Padding counts run from 1 to 16; this block deciphers to zeros, so its count would be 0.
    QTest::newRow("bad padding") << answer(iv, unpadded, key) << QString();
    QJsonObject notBase64 = enciphered(page, 16);
    items = notBase64.value(u"data"_s).toArray();
    items.replace(1, u"*not base64*"_s);
    notBase64.insert(u"data"_s, items);
    QTest::newRow("cipher text not base64") << notBase64 << QString();

    QTest::newRow("data of two items") << QJsonObject { { u"data"_s, QJsonArray { base64(iv), base64(cipher) } } }
                                       << QString();
    QTest::newRow("data with a number") << QJsonObject { { u"data"_s, QJsonArray { base64(iv), 42, base64(key) } } }
                                        << QString();
    QTest::newRow("data missing") << QJsonObject { { u"status"_s, 200 } } << QString();
    QTest::newRow("data an object") << QJsonObject { { u"data"_s, QJsonObject { { u"0"_s, base64(iv) } } } }
                                    << QString();
    QTest::newRow("session expired in the body") << QJsonObject { { u"status"_s, 401 } } << QString();
}

// The current-tab model and the provider each take the address from the same answers.
void TstStartAddress::answers()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, address);
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(reply));

    WebViewModel model;
    model.setUrl(kEarlier);
    QSignalSpy modelHeard(&model, &platform::ChangeNotifier::changed);
    QCoro::waitFor(model.getUrl());
    QCOMPARE(model.url(), address.isNull() ? kEarlier : QUrl(address));
    QCOMPARE(modelHeard.count(), 0); // set without a notification

    WebViewProvider provider;
    QSignalSpy providerHeard(&provider, &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider.getUrl());
    // The provider starts empty, so a failed fetch leaves it empty; it notifies once when it gets
    // an address and not at all otherwise.
    QCOMPARE(provider.url(), address.isNull() ? QString() : address);
    QCOMPARE(providerHeard.count(), address.isNull() ? 0 : 1);
    // One each: nothing is kept from an earlier answer, and creating the provider asks nothing.
    QCOMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);

    // The address may carry the student's sign-in: not one line of the log holds it, or its key.
    QVERIFY(LogCapture::linesContaining({ address, u"s3cr3t"_s, reply.value(u"data"_s).toArray().at(2).toString() })
                .isEmpty());
}

void TstStartAddress::theQueryCarriesExactlyItsThreeKeys()
{
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered("https://vle.example/", 16)));
    WebViewModel model;
    QCoro::waitFor(model.getUrl());

    const QList<RecordedRequest> sent = m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, u"GET"_s);
    const QList<QPair<QString, QString>> expected { { u"what_data"_s, u"getvle"_s }, { u"student_id"_s, kStudentId },
        { u"auth_token"_s, kToken } };
    // Lists compare in order, so an extra key, a missing one or another order fails.
    QCOMPARE(sent.first().query.queryItems(QUrl::FullyDecoded), expected);
}

void TstStartAddress::signedOutAsksNothing_data()
{
    QTest::addColumn<QString>("removed");
    QTest::newRow("no auth_token") << PreferenceKeys::authToken;
    QTest::newRow("no login_response") << PreferenceKeys::loginResponse;
}

void TstStartAddress::signedOutAsksNothing()
{
    QFETCH(QString, removed);
    PreferenceStore::instance().remove(removed);
    // A good answer stands ready, so a request sent by mistake would change the address and show
    // up below.
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered("https://vle.example/", 16)));

    WebViewModel model;
    model.setUrl(kEarlier);
    QSignalSpy modelHeard(&model, &platform::ChangeNotifier::changed);
    QCoro::waitFor(model.getUrl());
    // Signed out, the model does notify once, unlike after an answer, where it stays silent.
    QCOMPARE(modelHeard.count(), 1);
    QCOMPARE(model.url(), kEarlier);

    WebViewProvider provider;
    QSignalSpy providerHeard(&provider, &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider.getUrl());
    QCOMPARE(providerHeard.count(), 1);
    QCOMPARE(provider.url(), QString());
    QVERIFY(m_stub->requests().isEmpty());
}

void TstStartAddress::aReplyAfterLogoutLeavesNothing()
{
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered("https://vle.example/", 16)));
    WebViewModel model;
    WebViewProvider provider;
    // A QCoro task runs from the call up to its first wait, so both requests are under way before
    // the logout, and their answers are read only when waitFor() runs the event loop.
    QCoro::Task<> modelFetch = model.getUrl();
    QCoro::Task<> providerFetch = provider.getUrl();

    // The logout comes while both requests are on their way.
    SessionGeneration::advance();
    // Clears what the objects hold now; an answer that arrives afterwards must not fill it again.
    model.clearSessionData();
    provider.clearSessionData();
    QCoro::waitFor(std::move(modelFetch));
    QCoro::waitFor(std::move(providerFetch));

    // Both requests reached the stub, so the empty addresses are not those of a fetch that never
    // started.
    QCOMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getvle"_s).size(), 2);
    QCOMPARE(model.url(), std::nullopt);
    QCOMPARE(provider.url(), QString());
}

void TstStartAddress::theProviderForgetsItsAddressAtLogout()
{
    m_stub->script(u"vle_apis.php"_s, u"getvle"_s, StubAnswer::json(enciphered("https://vle.example/", 16)));
    WebViewProvider provider;
    QCoro::waitFor(provider.getUrl());
    QCOMPARE(provider.url(), u"https://vle.example/"_s);
    provider.clearSessionData();
    QCOMPARE(provider.url(), QString());
}

// What other tests get from the stub when they script nothing.
void TstStartAddress::theStubsOwnAnswerDeciphers()
{
    m_stub->setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    WebViewModel model;
    QCoro::waitFor(model.getUrl());
    // Taken back before the check, because a failing QCOMPARE leaves the test and the folder would
    // stay set for the next one.
    m_stub->setFixtureDirectory(QString());
    QCOMPARE(model.url(), QUrl(u"https://www.portal.velmora.example/vle/"_s));
}

void TstStartAddress::deciphersTheDemoBackendsStartPage()
{
    DemoBackend demo(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(demo.stub().listenLocal() != 0);
    // Set before the ApiService is made, and put back to the shared stub at the end.
    qputenv("VELMORA_BASE_URL", demo.stub().apiBase().toUtf8());
    ApiService api;
    const ApiResponse login = QCoro::waitFor(api.postRequest(u"std_login_api.php"_s,
        {
            { u"what_data"_s, u"login_user_std"_s },
            { u"username"_s, QString::fromLatin1(DemoBackend::demoEmail) },
            { u"raw_pass"_s, QString::fromLatin1(DemoBackend::demoPassword) },
        }));
    const QJsonObject record = login.body.toObject();
    // Replaces the values of signIn(): the demo backend gave out this student id and token at the
    // login above, and getUrl() reads them from here.
    PreferenceStore::instance().setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    PreferenceStore::instance().setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
    const QUrl startPage(demo.data(u"vle"_s).value(u"start_page"_s).toString());
    // Keeps the comparison below from passing on two empty addresses.
    QVERIFY(startPage.isValid() && startPage.host() == u"127.0.0.1"_s);

    // Three answers in a row: a key of each length, a fresh IV each time, the same page.
    QList<int> keyLengths;
    QStringList ivs;
    for (int i = 0; i < 3; ++i) {
        WebViewModel model;
        QCoro::waitFor(model.getUrl());
        QCOMPARE(model.url(), startPage);
        // Key and IV are read from a second, raw answer. With two requests a round, a backend that
        // steps through three key lengths is read at its answers 2, 4 and 6, which still meets
        // each length once.
        const QJsonObject raw = QCoro::waitFor(api.fetchDataWithParams(u"vle_apis.php"_s,
            { { u"what_data"_s, u"getvle"_s }, { u"student_id"_s, record.value(u"student_id"_s).toString() },
                { u"auth_token"_s, record.value(u"token"_s).toString() } }));
        const QJsonArray data = raw.value(u"data"_s).toArray();
        keyLengths << int(QByteArray::fromBase64(data.at(2).toString().toLatin1()).size());
        ivs << data.at(0).toString();
    }
    // The order of the lengths does not matter, just that the three rounds saw three different
    // ones.
    std::sort(keyLengths.begin(), keyLengths.end());
    QCOMPARE(keyLengths, (QList<int> { 16, 24, 32 }));
    // Three strings left after dropping repeats means that no two of the raw answers shared an IV.
    ivs.removeDuplicates();
    QCOMPARE(ivs.size(), 3);
    qputenv("VELMORA_BASE_URL", m_stub->apiBase().toUtf8());
}

QTEST_MAIN(TstStartAddress)
#include "tst_start_address.moc"
