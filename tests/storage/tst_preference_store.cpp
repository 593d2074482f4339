#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include "log_capture.h"
#include "platform/storage/preference_store.h"

using platform::PreferenceStore;

namespace {
QString dataDir()
{
    return QFileInfo(PreferenceStore::filePath()).absolutePath();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList setAsideFiles()
{
    return QDir(dataDir()).entryList({ QStringLiteral("preferences.json.corrupt-*") }, QDir::Files, QDir::Name);
}

const QString secretToken = QStringLiteral("tok-3f9a8b7c6d5e");
}

class TstPreferenceStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void freshStoreIsEmpty();
    void valuesSurviveARestart();
    void typesAreKeptApart();
    void removeTakesOnlyItsKeys();
    void batchWritesOnceWhenItEnds();
    void fileIsReadableByItsOwnerOnly();
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void failedWriteHoldsInMemoryAndIsRetried();
    void valuesNeverReachTheLog();
};

void TstPreferenceStore::initTestCase()
{
    LogCapture::install();
    // The file lives under this test's own HOME, never the user's.
    QVERIFY(PreferenceStore::filePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

void TstPreferenceStore::init()
{
    QDir(dataDir()).removeRecursively();
}

void TstPreferenceStore::freshStoreIsEmpty()
{
    PreferenceStore store;
    QVERIFY(store.keys().isEmpty());
    QCOMPARE(store.getBool(QStringLiteral("is_logged_in")), std::nullopt);
    QCOMPARE(store.getString(QStringLiteral("auth_token")), std::nullopt);
    QVERIFY(store.setAsidePath().isEmpty());
    // Reading creates nothing on disk.
    QVERIFY(!QFileInfo::exists(PreferenceStore::filePath()));
}

void TstPreferenceStore::valuesSurviveARestart()
{
    {
        PreferenceStore store;
        QVERIFY(store.setString(QStringLiteral("auth_token"), secretToken));
        QVERIFY(store.setString(QStringLiteral("name"), QStringLiteral("Zoë Ångström ✓")));
        QVERIFY(store.setString(QStringLiteral("empty"), QString()));
        QVERIFY(store.setBool(QStringLiteral("is_logged_in"), true));
        QVERIFY(store.setBool(QStringLiteral("is_viewed"), false));
    }
    PreferenceStore later; // what the next run reads
    QCOMPARE(later.getString(QStringLiteral("auth_token")), secretToken);
    QCOMPARE(later.getString(QStringLiteral("name")), QStringLiteral("Zoë Ångström ✓"));
    QCOMPARE(later.getString(QStringLiteral("empty")), QString());
    QCOMPARE(later.getBool(QStringLiteral("is_logged_in")), true);
    QCOMPARE(later.getBool(QStringLiteral("is_viewed")), false);
    // No temporary file of the atomic write is left behind.
    QCOMPARE(QDir(dataDir()).entryList(QDir::Files), QStringList { QStringLiteral("preferences.json") });
}

void TstPreferenceStore::typesAreKeptApart()
{
    PreferenceStore store;
    store.setString(QStringLiteral("flag"), QStringLiteral("true"));
    store.setBool(QStringLiteral("text"), true);
    QCOMPARE(store.getBool(QStringLiteral("flag")), std::nullopt);
    QCOMPARE(store.getString(QStringLiteral("text")), std::nullopt);
    QVERIFY(store.contains(QStringLiteral("flag")));

    // Values of other JSON types written by someone else are kept, not lost on the next write.
    writeFile(PreferenceStore::filePath(), R"({"count": 3, "list": [1, 2], "a": "x"})");
    PreferenceStore other;
    QCOMPARE(other.getString(QStringLiteral("count")), std::nullopt);
    QVERIFY(other.setString(QStringLiteral("a"), QStringLiteral("y")));
    const QJsonObject onDisk = QJsonDocument::fromJson(readFile(PreferenceStore::filePath())).object();
    QCOMPARE(onDisk.value(u"count").toInt(), 3);
    QCOMPARE(onDisk.value(u"a").toString(), QStringLiteral("y"));
}

void TstPreferenceStore::removeTakesOnlyItsKeys()
{
    PreferenceStore store;
    store.setString(QStringLiteral("a"), QStringLiteral("1"));
    store.setString(QStringLiteral("b"), QStringLiteral("2"));
    store.setBool(QStringLiteral("c"), true);
    QVERIFY(store.remove(QStringList { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("absent") }));
    QVERIFY(store.remove(QStringLiteral("absent")));
    QCOMPARE(PreferenceStore().keys(), QStringList { QStringLiteral("b") });
}

void TstPreferenceStore::batchWritesOnceWhenItEnds()
{
    PreferenceStore store;
    QVERIFY(store.setString(QStringLiteral("kept"), QStringLiteral("0")));
    const QByteArray before = readFile(PreferenceStore::filePath());
    {
        const PreferenceStore::Batch outer(store);
        QVERIFY(store.setString(QStringLiteral("a"), QStringLiteral("1")));
        {
            const PreferenceStore::Batch inner(store);
            QVERIFY(store.setBool(QStringLiteral("b"), true));
            QVERIFY(store.remove(QStringLiteral("kept")));
        }
        // In memory at once, on disk not yet: an inner batch's end does not write.
        QCOMPARE(store.getString(QStringLiteral("a")), QStringLiteral("1"));
        QCOMPARE(store.getBool(QStringLiteral("b")), true);
        QCOMPARE(readFile(PreferenceStore::filePath()), before);
    }
    PreferenceStore later;
    QCOMPARE(later.getString(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(later.getBool(QStringLiteral("b")), true);
    QVERIFY(!later.contains(QStringLiteral("kept")));

    // A batch that changed nothing writes nothing.
    const QByteArray written = readFile(PreferenceStore::filePath());
    QFile::remove(PreferenceStore::filePath());
    {
        const PreferenceStore::Batch idle(later);
    }
    QVERIFY(!QFileInfo::exists(PreferenceStore::filePath()));
    QVERIFY(!written.isEmpty());
}

void TstPreferenceStore::fileIsReadableByItsOwnerOnly()
{
    PreferenceStore store;
    QVERIFY(store.setString(QStringLiteral("auth_token"), secretToken));
    const auto permissions = QFileInfo(PreferenceStore::filePath()).permissions();
    QCOMPARE(permissions & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner); // ReadUser/WriteUser mirror the owner bits for us
    QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
}

void TstPreferenceStore::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray(R"({"is_logged_in": true, "auth_token": "tok-3f9a)");
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe not json", 13);
    QTest::newRow("an array") << QByteArray(R"([true, "is_logged_in"])");
    QTest::newRow("empty file") << QByteArray();
}

void TstPreferenceStore::unreadableFileIsSetAside()
{
    QFETCH(QByteArray, content);
    writeFile(PreferenceStore::filePath(), content);

    PreferenceStore store;
    // Signed out, nothing kept, and the program goes on.
    QVERIFY(store.keys().isEmpty());
    QCOMPARE(store.getBool(QStringLiteral("is_logged_in")), std::nullopt);

    // The old file is kept under a dated name, byte for byte.
    const QStringList aside = setAsideFiles();
    QCOMPARE(aside.size(), 1);
    QVERIFY2(
        QRegularExpression(QStringLiteral(R"(^preferences\.json\.corrupt-\d{8}-\d{6}$)")).match(aside[0]).hasMatch(),
        qPrintable(aside[0]));
    QCOMPARE(store.setAsidePath(), QDir(dataDir()).filePath(aside[0]));
    QCOMPARE(readFile(store.setAsidePath()), content);
    QVERIFY(!QFileInfo::exists(PreferenceStore::filePath()));

    // New values are stored normally.
    QVERIFY(store.setBool(QStringLiteral("is_viewed"), true));
    QCOMPARE(PreferenceStore().getBool(QStringLiteral("is_viewed")), true);

    // A second bad file in the same second does not overwrite the first one set aside.
    writeFile(PreferenceStore::filePath(), content + "x");
    PreferenceStore again;
    QCOMPARE(setAsideFiles().size(), 2);
}

void TstPreferenceStore::failedWriteHoldsInMemoryAndIsRetried()
{
    PreferenceStore store;
    QVERIFY(store.setString(QStringLiteral("a"), QStringLiteral("1")));
    // A directory in the file's place makes every write fail (even for root).
    QVERIFY(QFile::remove(PreferenceStore::filePath()));
    QVERIFY(QDir().mkpath(PreferenceStore::filePath() + QStringLiteral("/blocker")));

    QVERIFY(!store.setString(QStringLiteral("b"), secretToken));
    QCOMPARE(store.getString(QStringLiteral("b")), secretToken); // the run goes on with it
    QVERIFY(!store.setString(QStringLiteral("b"), secretToken)); // same value, still unsaved: tried again

    QVERIFY(QDir(PreferenceStore::filePath()).removeRecursively());
    QVERIFY(store.setBool(QStringLiteral("c"), true));
    PreferenceStore later;
    QCOMPARE(later.getString(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(later.getString(QStringLiteral("b")), secretToken);
    QCOMPARE(later.getBool(QStringLiteral("c")), true);
}

void TstPreferenceStore::valuesNeverReachTheLog()
{
    // Every case above ran with the token in the store, some with failing writes and set-aside
    // files, which log; none of those lines may carry a value.
    QVERIFY(!LogCapture::lines().isEmpty());
    QCOMPARE(LogCapture::linesContaining({ secretToken, QStringLiteral("tok-3f9a") }), QStringList());
}

QTEST_GUILESS_MAIN(TstPreferenceStore)
#include "tst_preference_store.moc"
