// Every kept input of the fuzz targets (crashes found once, under regressions/) and every seed,
// through the same target code as the fuzzers, so that a fixed fault stays fixed.
// VELMORA_FUZZ_REPLAY=<folder of <target>/<input> files> replays those instead, to look at one
// input outside the fuzz tree.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTest>

#include "fuzz_target.h"

// Gathers input files by target name, makes one test row of each and feeds its bytes to that
// target's run function. The rows and the completeness check both draw on the same map, so a file
// that is replayed is also one whose target name has been checked. The map comes from a
// tab-separated seed list and the regressions folder, or from the folder in the environment
// variable alone. A target reports a broken rule by throwing a fuzz::Failure, which becomes a
// failed row.
class TstFuzzReplay final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTargetHasItsInputs();
    void replay_data();
    void replay();

private:
    // target name -> input files
    static QMultiMap<QString, QString> inputs();
};

QMultiMap<QString, QString> TstFuzzReplay::inputs()
{
    QMultiMap<QString, QString> out;
    const QString only = qEnvironmentVariable("VELMORA_FUZZ_REPLAY");
    QFile seeds(QStringLiteral(VELMORA_FUZZ_SEED_LIST));
    // With the variable set the seed list is not opened, so nothing but that folder's files is
    // replayed.
    if (only.isEmpty() && seeds.open(QIODevice::ReadOnly)) {
        while (!seeds.atEnd()) {
            const QList<QByteArray> fields = seeds.readLine().trimmed().split('\t');
            // A line that does not split into exactly two fields, such as a blank one, is skipped.
            if (fields.size() == 2)
                out.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
        }
    }
    const QDir kept(only.isEmpty() ? QStringLiteral(VELMORA_FUZZ_REGRESSIONS) : only);
    for (const QString& target : kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Files directly in the target's folder only, hidden ones included.
        QDirIterator it(kept.filePath(target), QDir::Files | QDir::Hidden);
        while (it.hasNext())
            out.insert(target, it.next());
    }
    return out;
}

void TstFuzzReplay::everyTargetHasItsInputs()
{
    QSet<QString> names;
    for (const fuzz::Target& t : fuzz::targets())
        names.insert(QString::fromUtf8(t.name));
    const auto all = inputs();
    for (const QString& target : all.uniqueKeys())
        QVERIFY2(names.contains(target), qPrintable(u"inputs kept for no target: "_qs + target));
    // A folder given by hand may hold inputs for a single target, so the other targets may go
    // without.
    if (qEnvironmentVariableIsEmpty("VELMORA_FUZZ_REPLAY")) {
        for (const QString& name : names)
            QVERIFY2(all.contains(name), qPrintable(u"a target without seeds: "_qs + name));
    }
}

void TstFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    const auto all = inputs();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        QTest::newRow(qPrintable(it.key() + u':' + QFileInfo(it.value()).fileName())) << it.key() << it.value();
}

void TstFuzzReplay::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    // Static, since each row is a fresh call of this method while a target is to be set up once
    // per process.
    static QSet<QString> setUp;
    const fuzz::Target* found = nullptr;
    for (const fuzz::Target& t : fuzz::targets())
        if (QString::fromUtf8(t.name) == target)
            found = &t;
    if (!found)
        QFAIL(qPrintable(QStringLiteral("no target named ") + target));
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = f.readAll();
    try {
        if (found->setUp && !setUp.contains(target)) {
            // Noted before the call, so a set-up that throws is not repeated for the target's
            // later rows.
            setUp.insert(target);
            found->setUp();
        }
        found->run(bytes);
    } catch (const fuzz::Failure& e) {
        QFAIL(e.what());
    }
}

QTEST_MAIN(TstFuzzReplay)
#include "tst_fuzz_replay.moc"
