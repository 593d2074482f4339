#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/storage/inside_folder.h"

using namespace Qt::StringLiterals;

// The one answer to "is this file in the archive folder" that the browser's navigations, the
// engine's file rule and the archive clean-up share, over a real folder with links in it.
class TstInsideFolder final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void answer_data();
    void answer();

private:
    QTemporaryDir m_root;
};

// <root>/archive/page.html, <root>/archive/sub/, <root>/elsewhere/notes.txt, <root>/archive-other/x,
// and inside the archive: out.html -> the notes, in.html -> page.html, gone.html -> nothing,
// away -> the elsewhere folder; <root>/through -> the archive folder.
void TstInsideFolder::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QDir root(m_root.path());
    for (const QString& folder : { u"archive/sub"_s, u"elsewhere"_s, u"archive-other"_s })
        QVERIFY(root.mkpath(folder));
    for (const QString& file : { u"archive/page.html"_s, u"elsewhere/notes.txt"_s, u"archive-other/x"_s }) {
        QFile f(root.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(root.filePath(u"elsewhere/notes.txt"_s), root.filePath(u"archive/out.html"_s)));
    QVERIFY(QFile::link(root.filePath(u"archive/page.html"_s), root.filePath(u"archive/in.html"_s)));
    QVERIFY(QFile::link(root.filePath(u"nowhere/at-all"_s), root.filePath(u"archive/gone.html"_s)));
    QVERIFY(QFile::link(root.filePath(u"elsewhere"_s), root.filePath(u"archive/away"_s)));
    QVERIFY(QFile::link(root.filePath(u"archive"_s), root.filePath(u"through"_s)));
}

void TstInsideFolder::answer_data()
{
    QTest::addColumn<QString>("path"); // below the root; "/..." is taken as it stands
    QTest::addColumn<QString>("folder"); // below the root
    QTest::addColumn<bool>("inside");

    const QString archive = u"archive"_s;
    QTest::newRow("a file in it") << u"archive/page.html"_s << archive << true;
    QTest::newRow("a file in a sub-folder, not there yet") << u"archive/sub/new.html"_s << archive << true;
    QTest::newRow("a file not there yet") << u"archive/new.html"_s << archive << true;
    QTest::newRow("in a sub-folder that is not there") << u"archive/none/new.html"_s << archive << false;
    QTest::newRow("the folder itself") << u"archive"_s << archive << false;
    QTest::newRow("the folder with a slash") << u"archive/"_s << archive << false;
    QTest::newRow("a sub-folder") << u"archive/sub"_s << archive << true;
    QTest::newRow("a folder whose name begins the same") << u"archive-other/x"_s << archive << false;
    QTest::newRow(".. climbing out") << u"archive/sub/../../elsewhere/notes.txt"_s << archive << false;
    QTest::newRow(".. to a file not there, outside") << u"archive/../elsewhere/new.txt"_s << archive << false;
    QTest::newRow(".. staying inside") << u"archive/sub/../page.html"_s << archive << true;
    QTest::newRow("ending in ..") << u"archive/sub/.."_s << archive << false;
    QTest::newRow("a link inside to a file elsewhere") << u"archive/out.html"_s << archive << false;
    QTest::newRow("a link inside to a file inside") << u"archive/in.html"_s << archive << true;
    QTest::newRow("a link inside that leads nowhere") << u"archive/gone.html"_s << archive << false;
    QTest::newRow("through a linked folder inside") << u"archive/away/notes.txt"_s << archive << false;
    QTest::newRow("a new file in a linked folder inside") << u"archive/away/new.txt"_s << archive << false;
    QTest::newRow("the folder reached through a link") << u"through/page.html"_s << archive << true;
    QTest::newRow("the folder named by a link") << u"archive/page.html"_s << u"through"_s << true;
    QTest::newRow("a file elsewhere") << u"elsewhere/notes.txt"_s << archive << false;
    QTest::newRow("a relative path") << u"/archive/page.html"_s << archive << false;
    QTest::newRow("no folder") << u"archive/page.html"_s << QString() << false;
    QTest::newRow("a folder that is not there") << u"archive/page.html"_s << u"missing"_s << false;
}

void TstInsideFolder::answer()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    // A leading "/" marks a path handed over as it stands (here: relative to the working folder).
    const QString full = path.startsWith(u'/') ? path.mid(1) : m_root.filePath(path);
    const QString base = folder.isEmpty() ? QString() : m_root.filePath(folder);
    QCOMPARE(platform::isInsideFolder(full, base), inside);
}

QTEST_GUILESS_MAIN(TstInsideFolder)
#include "tst_inside_folder.moc"
