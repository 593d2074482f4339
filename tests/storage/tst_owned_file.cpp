#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

#include "platform/storage/owned_file.h"

using namespace Qt::StringLiterals;

// The holder that owns a temporary file (the face page's captures): its file goes when it goes or
// takes another, never while it is only moved about, as a list of holders does on every change.
class TstOwnedFile final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void lifetime_data();
    void lifetime();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstOwnedFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const QString& name : { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s }) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
}

void TstOwnedFile::lifetime_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("whileHeld"); // the files there after the steps, the holders still alive
    QTest::addColumn<QStringList>("afterwards"); // once every holder has gone

    const QStringList all { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s };
    const QStringList bc { u"b.jpg"_s, u"c.jpg"_s };
    QTest::newRow("held") << u"hold a"_s << all << bc;
    QTest::newRow("held by none") << u"none"_s << all << all;
    QTest::newRow("moved on") << u"move a"_s << all << bc;
    QTest::newRow("given another: the first goes at once")
        << u"assign b over a"_s << QStringList { u"b.jpg"_s, u"c.jpg"_s } << QStringList { u"c.jpg"_s };
    QTest::newRow("given itself") << u"self-assign a"_s << all << bc;
    QTest::newRow("one of a list let go")
        << u"list, erase b"_s << QStringList { u"a.jpg"_s, u"c.jpg"_s } << QStringList();
    QTest::newRow("a file gone meanwhile") << u"hold a, delete it"_s << bc << bc;
}

void TstOwnedFile::lifetime()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, whileHeld);
    QFETCH(QStringList, afterwards);
    const auto present = [this] {
        QStringList there;
        for (const QString& name : { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s })
            if (QFile::exists(path(name)))
                there << name;
        return there;
    };
    {
        platform::OwnedFile first;
        platform::OwnedFile second;
        std::vector<platform::OwnedFile> list;
        if (steps == u"hold a") {
            first = platform::OwnedFile(path(u"a.jpg"_s));
        } else if (steps == u"move a") {
            platform::OwnedFile moved(path(u"a.jpg"_s));
            second = std::move(moved); // the moved one, gone at the end of this block, deletes nothing
        } else if (steps == u"assign b over a") {
            first = platform::OwnedFile(path(u"a.jpg"_s));
            first = platform::OwnedFile(path(u"b.jpg"_s));
            QVERIFY(!QFile::exists(path(u"a.jpg"_s)));
        } else if (steps == u"self-assign a") {
            first = platform::OwnedFile(path(u"a.jpg"_s));
            platform::OwnedFile& same = first;
            first = std::move(same);
            QCOMPARE(first.path(), path(u"a.jpg"_s));
        } else if (steps == u"list, erase b") {
            for (const QString& name : { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s })
                list.emplace_back(path(name)); // grows: the earlier ones are moved
            std::erase_if(list, [this](const platform::OwnedFile& file) { return file.path() == path(u"b.jpg"_s); });
        } else if (steps == u"hold a, delete it") {
            first = platform::OwnedFile(path(u"a.jpg"_s));
            QVERIFY(QFile::remove(path(u"a.jpg"_s)));
        }
        QCOMPARE(present(), whileHeld);
    }
    QCOMPARE(present(), afterwards);
}

QTEST_MAIN(TstOwnedFile)
#include "tst_owned_file.moc"
