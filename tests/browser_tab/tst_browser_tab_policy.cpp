/*
 * Checks the rules behind a browser tab without a web engine or a window: which addresses may
 * load, what a download is called, how a tab's load steps are told apart, and what the console
 * lines and the error page contain. Most checks are tables: a function ending in _data fills rows,
 * and Qt Test runs the function of the same name once per row. The address checks build a new
 * NavigationPolicy from the portal's host and a temporary archive folder, which the test object
 * owns for the whole run. The download checks call static helpers, with a server's header passing
 * through two of them in turn. The last checks ask whether the system has a program for a link,
 * first with a test double and then with a small script put on PATH.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include "platform/ui/url_launcher.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/console_line.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/download_target.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/error_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/navigation_policy.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_load_state.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/util.h"

using namespace Qt::StringLiterals;
using Answer = NavigationPolicy::Answer;
using Decision = NavigationPolicy::Decision;

// Lets a Decision travel through the test table, since addColumn and QFETCH handle columns as meta
// types. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(NavigationPolicy::Decision)

namespace {
// The policy is given kHost alone, while the expected addresses are built from the two origins
// below, so the three strings have to change together.
const QString kHost = u"portal.velmora.example"_s;
const QString kWww = u"https://www.portal.velmora.example"_s;
const QString kBare = u"https://portal.velmora.example"_s;
}

class TstBrowserTabPolicy final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When a check fails in initTestCase, Qt Test runs none of the test functions, so no policy is
    // built on the path of a folder that could not be made.
    void initTestCase() { QVERIFY(m_archive.isValid()); }

    void decision_data();
    void decision();
    void nineExits_data();
    void nineExits();
    void localFiles();

    void util_data();
    void util();

    void plainFileName_data();
    void plainFileName();
    void serverFileName_data();
    void serverFileName();
    void takenNames();
    void extensionAndType_data();
    void extensionAndType();
    void suggestedName();

    void loadState();

    void consoleLevels();
    void errorPageEscapes();

    void handlerQuestion();
    void handlerAskedOfTheDesktop_data();
    void handlerAskedOfTheDesktop();

private:
    // One folder for the whole run, deleted with the test object. localFiles() leaves page.html
    // and sub in it, so a new check should not expect to find it empty.
    QTemporaryDir m_archive;
};

void TstBrowserTabPolicy::decision_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Decision>("expected");
    // The braces take the exit flag first, then the answer: not an exit, and the load goes on.
    const Decision allow { false, Answer::Allow };
    QTest::newRow("a page") << u"https://lms.example/course/view.php?id=4"_s << allow;
    QTest::newRow("no address") << QString() << allow;
    QTest::newRow("blank window") << u"about:blank#blocked"_s << allow;
    QTest::newRow("data") << u"data:text/html,<p>x</p>"_s << allow;
    // A document the page made itself, which the engine shows.
    QTest::newRow("blob") << u"blob:https://lms.example/4f1c2a9e-0d1b-4f7e-9a51-2b3c4d5e6f70"_s << allow;
    // Exit and answer are independent: this address ends the browser and also stops the load,
    // while the addresses in nineExits_data() end the browser and still load.
    QTest::newRow("logout with a key") << kWww + u"/vle/login/logout.php?sesskey=Ab12"_s
                                       << Decision { true, Answer::Cancel };
    // The host here is lms.example and the logout address sits in its query, yet the result is the
    // same. A rule that compared only the host or the start of the address would miss it.
    QTest::newRow("logout inside another address") << u"https://lms.example/r?to="_s + kWww
            + u"/vle/login/logout.php?sesskey=x"_s << Decision { true, Answer::Cancel };
    // With www and without a key, this address is neither one of the nine exits nor a keyed
    // logout. The same path on the bare host is in nineExits_data().
    QTest::newRow("logout without the key is exit 9 only on the bare host")
        << kWww + u"/vle/login/logout.php"_s << allow;
    // It differs from the exit address /vle/login only in its capitals and is an ordinary page, so
    // the comparison must stay case-sensitive. The next row holds the keyed logout to the same
    // rule.
    QTest::newRow("case change") << u"https://www.portal.velmora.example/VLE/login"_s << allow;
    QTest::newRow("case change of the logout") << kWww + u"/vle/login/Logout.php?sesskey=1"_s << allow;
    QTest::newRow("mailto") << u"mailto:registrar@velmora.example"_s << Decision { false, Answer::OfferToSystem };
    QTest::newRow("tel") << u"tel:+924235"_s << Decision { false, Answer::OfferToSystem };
    QTest::newRow("an app's scheme") << u"msteams:/l/meetup-join/1"_s << Decision { false, Answer::OfferToSystem };
    // Unlike the three schemes above, javascript: stays with the engine and must not reach the
    // question about other programs.
    QTest::newRow("javascript") << u"javascript:void(0)"_s << allow;
    // A local file outside the archive folder is cancelled outright, not offered to the system as
    // mailto is.
    QTest::newRow("file outside") << u"file:///etc/passwd"_s << Decision { false, Answer::Cancel };
    // No program's either: the engine tries it and the tab shows its error page.
    QTest::newRow("no scheme") << u"null"_s << allow;
}

// The two fields are compared one after the other, so a failure tells whether the exit flag or the
// answer is off.
void TstBrowserTabPolicy::decision()
{
    QFETCH(QString, address);
    QFETCH(Decision, expected);
    const NavigationPolicy policy(kHost, m_archive.path());
    const Decision got = policy.decide(address);
    QCOMPARE(got.exit, expected.exit);
    QCOMPARE(int(got.answer), int(expected.answer));
}

void TstBrowserTabPolicy::nineExits_data()
{
    QTest::addColumn<QString>("address");
    // A final slash counts: the www form is listed as /app/, the bare one as /app. No entry plus
    // "/" may equal another entry, because nineExits() expects that longer address to be no exit;
    // listing the www form of /app beside /app/ would break this.
    const QStringList exits {
        kWww + u"/app/"_s,
        kWww + u"/app/login"_s,
        kWww + u"/app/login/validate_login"_s,
        kBare + u"/app"_s,
        kBare + u"/app/login"_s,
        kWww + u"/vle/login"_s,
        kBare + u"/vle"_s,
        kBare + u"/vle/login"_s,
        kBare + u"/vle/login/logout.php"_s,
    };
    for (const QString& exit : exits)
        QTest::newRow(qPrintable(exit)) << exit;
}

// Each exit address ends the browser and goes on (allowed); with "/" or a query added it is just
// another page.
void TstBrowserTabPolicy::nineExits()
{
    QFETCH(QString, address);
    const NavigationPolicy policy(kHost, m_archive.path());
    // Ties the table to the policy's own list: an exit added there without a row here makes this
    // fail.
    QCOMPARE(policy.exitAddresses().size(), 9);
    const Decision exact = policy.decide(address);
    QVERIFY(exact.exit);
    QCOMPARE(int(exact.answer), int(Answer::Allow));
    // For the logout row, "?x" brings no sesskey, so the rule for keyed logouts does not apply and
    // the address is allowed like the others.
    for (const QString& other : QStringList { address + u'/', address + u"?x"_s }) {
        const Decision d = policy.decide(other);
        QVERIFY2(!d.exit, qPrintable(other));
        QCOMPARE(int(d.answer), int(Answer::Allow));
    }
}

// Local files are judged by where their path leads, measured against the archive folder the policy
// was built with.
void TstBrowserTabPolicy::localFiles()
{
    QFile inside(m_archive.filePath(u"page.html"_s));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    // The folder is real so that the climb further down starts from an existing place:
    // /sub/../../x goes from sub to the archive, then to its parent, and ends at x beside the
    // archive. That address is joined as text, so its dots reach decide() unresolved.
    QDir(m_archive.path()).mkdir(u"sub"_s);
    const NavigationPolicy policy(kHost, m_archive.path());
    QCOMPARE(int(policy.decide(QUrl::fromLocalFile(inside.fileName()).toString()).answer), int(Answer::Allow));
    // Nothing creates none.html, so the answer rests on the place of a file and not on its
    // existence.
    QCOMPARE(int(policy.decide(QUrl::fromLocalFile(m_archive.filePath(u"sub/none.html"_s)).toString()).answer),
        int(Answer::Allow));
    // Climbing out with ".." or naming the folder itself is outside.
    QCOMPARE(int(policy.decide(u"file://"_s + m_archive.path() + u"/sub/../../x"_s).answer), int(Answer::Cancel));
    QCOMPARE(int(policy.decide(QUrl::fromLocalFile(m_archive.path()).toString()).answer), int(Answer::Cancel));
    // A folder whose name begins like the archive's is not inside it.
    QCOMPARE(int(policy.decide(QUrl::fromLocalFile(m_archive.path() + u"-other/x"_s).toString()).answer),
        int(Answer::Cancel));
    // Without an archive folder no file is shown.
    const NavigationPolicy none(kHost, QString());
    // The same file was allowed above. An empty folder path is a prefix of any path, so a plain
    // prefix test would let everything through here.
    QCOMPARE(int(none.decide(QUrl::fromLocalFile(inside.fileName()).toString()).answer), int(Answer::Cancel));
}

// In these rows whatever is local is also secure, and https is secure without being local. The
// rest are neither.
void TstBrowserTabPolicy::util_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("secure");
    QTest::newRow("https") << u"https://lms.example/"_s << false << true;
    // QUrl lower-cases the scheme when it parses, so capitals make no difference.
    QTest::newRow("HTTPS") << u"HTTPS://lms.example/"_s << false << true;
    QTest::newRow("http") << u"http://lms.example/"_s << false << false;
    QTest::newRow("file") << u"file:///tmp/a.html"_s << true << true;
    QTest::newRow("about") << u"about:blank"_s << true << true;
    QTest::newRow("data") << u"data:text/plain,x"_s << true << true;
    QTest::newRow("chrome") << u"chrome://gpu"_s << true << true;
    QTest::newRow("javascript") << u"javascript:1"_s << true << true;
    QTest::newRow("blob") << u"blob:https://lms.example/4f1c"_s << true << true;
    QTest::newRow("mailto") << u"mailto:a@b"_s << false << false;
    // An empty address counts as not secure, although decide() lets it load.
    QTest::newRow("nothing") << QString() << false << false;
}

void TstBrowserTabPolicy::util()
{
    QFETCH(QString, address);
    QFETCH(bool, local);
    QFETCH(bool, secure);
    QCOMPARE(Util::isLocalizedContent(QUrl(address)), local);
    QCOMPARE(Util::urlIsSecure(QUrl(address)), secure);
}

// The expected name is the last part of the address, decoded and then stripped of what a file name
// may not hold. An empty result means that the address yields no usable name.
void TstBrowserTabPolicy::plainFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"https://lms.example/files/report.pdf"_s << u"report.pdf"_s;
    QTest::newRow("query dropped") << u"https://lms.example/pluginfile.php/3/report.pdf?forcedownload=1"_s
                                   << u"report.pdf"_s;
    QTest::newRow("fragment dropped") << u"https://lms.example/a/b.txt#page=2"_s << u"b.txt"_s;
    QTest::newRow("parent reference") << u"../x.pdf"_s << u"x.pdf"_s;
    QTest::newRow("parents in the address") << u"https://lms.example/a/../../x.pdf"_s << u"x.pdf"_s;
    // A backslash separates folders on whatever system the test runs, not only on Windows.
    QTest::newRow("backslash folders") << u"a\\b"_s << u"b"_s;
    QTest::newRow("backslash climbing") << u"https://lms.example/..\\..\\evil.exe"_s << u"evil.exe"_s;
    QTest::newRow("only parents") << u"https://lms.example/.."_s << QString();
    QTest::newRow("folder address") << u"https://lms.example/files/"_s << QString();
    // With no path, the last slash is the one before the host, so the host itself becomes the
    // name.
    QTest::newRow("host only") << u"https://lms.example"_s << u"lms.example"_s;
    QTest::newRow("blank decoded") << u"https://lms.example/files/my%20report.pdf"_s << u"my report.pdf"_s;
    QTest::newRow("letters decoded") << u"https://lms.example/r%C3%A9sum%C3%A9.pdf"_s << u"résumé.pdf"_s;
    // The last part decodes to a/../b\c.pdf, so the folders have to be cut off after decoding. A
    // cut made only before it would leave separators in the name.
    QTest::newRow("encoded separators") << u"https://lms.example/a%2F..%2Fb%5Cc.pdf"_s << u"c.pdf"_s;
    QTest::newRow("encoded parents only") << u"https://lms.example/%2E%2E"_s << QString();
    // The line feed, the tab and the null byte are dropped, and the characters around them close
    // up.
    QTest::newRow("control characters") << u"https://lms.example/a%0Ab%09c%00.pdf"_s << u"abc.pdf"_s;
    // Decoded, this is C:report.pdf::$DATA. Without its colons it can name neither a drive nor a
    // file stream.
    QTest::newRow("drive letter and stream")
        << u"https://lms.example/C%3Areport.pdf%3A%3A%24DATA"_s << u"Creport.pdf$DATA"_s;
    QTest::newRow("characters Windows keeps out") << u"https://lms.example/%3Ca%3E%22b%7C*.txt"_s << u"ab.txt"_s;
    // The decoded end is a dot, a blank, a dot and a blank. Stripping dots first and blanks
    // afterwards would leave some behind, so both go in one pass.
    QTest::newRow("trailing dots and blanks") << u"https://lms.example/notes.txt.%20.%20"_s << u"notes.txt"_s;
    // Windows reserves such names in either case and also with an extension, hence the underscore
    // in front.
    QTest::newRow("device name") << u"https://lms.example/con"_s << u"_con"_s;
    QTest::newRow("device name with an extension") << u"https://lms.example/NUL.txt"_s << u"_NUL.txt"_s;
    // The part before the first dot decides: com1, not com1.tar.
    QTest::newRow("numbered device name") << u"https://lms.example/com1.tar.gz"_s << u"_com1.tar.gz"_s;
    // The whole part before the dot must match, so a name that merely begins with con is left as
    // it is.
    QTest::newRow("only like a device name") << u"https://lms.example/console.log"_s << u"console.log"_s;
}

void TstBrowserTabPolicy::serverFileName_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name"); // what lands in the folder
    QTest::newRow("none") << QByteArray() << QString();
    QTest::newRow("inline without a name") << QByteArray("inline") << QString();
    QTest::newRow("quoted") << QByteArray("attachment; filename=\"my report.pdf\"") << u"my report.pdf"_s;
    QTest::newRow("token") << QByteArray("attachment; filename=report.pdf") << u"report.pdf"_s;
    // The extended form wins over the plain one although it comes second. Its %C3%A9 is the UTF-8
    // form of é.
    QTest::newRow("extended first") << QByteArray(
        "attachment; filename=\"resume.pdf\"; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf")
                                    << u"résumé.pdf"_s;
    // The header carries raw UTF-8 bytes. In C++ a hex escape runs on while hex digits follow;
    // here the letter s and the dot end it, which matters if the name is changed.
    QTest::newRow("utf-8 in the plain one")
        << QByteArray("attachment; filename=\"r\xC3\xA9sum\xC3\xA9.pdf\"") << u"résumé.pdf"_s;
    // The header itself reads "a\"b.pdf". Undoing the escape gives a"b.pdf, and plainName() then
    // drops the quote.
    QTest::newRow("escaped quote") << QByteArray("attachment; filename=\"a\\\"b.pdf\"") << u"ab.pdf"_s;
    // Each pair of backslashes in the header stands for one, giving ..\..\Windows\evil.exe, of
    // which the last part is kept.
    QTest::newRow("a path") << QByteArray("attachment; filename=\"..\\\\..\\\\Windows\\\\evil.exe\"") << u"evil.exe"_s;
    QTest::newRow("a device") << QByteArray("attachment; filename=\"aux.pdf\"") << u"_aux.pdf"_s;
}

// Two steps in the order a download needs them: serverFileName() reads the name from the header,
// and plainName() reduces it to one fit for a folder. The column holds the result of both.
void TstBrowserTabPolicy::serverFileName()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, name);
    QCOMPARE(DownloadTarget::plainName(DownloadTarget::serverFileName(header)), name);
}

void TstBrowserTabPolicy::plainFileName()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(DownloadTarget::plainFileName(address), name);
}

void TstBrowserTabPolicy::takenNames()
{
    QTemporaryDir docs;
    const QString first = DownloadTarget::freePath(docs.path(), u"report.pdf"_s);
    QCOMPARE(first, docs.filePath(u"report.pdf"_s));
    // Opening for writing creates each file empty, and leaving the loop body closes it.
    for (const QString& taken : { u"report.pdf"_s, u"report (1).pdf"_s, u"notes"_s }) {
        QFile f(docs.filePath(taken));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Both report.pdf and report (1).pdf are taken, so the count goes on to 2. The number stands
    // before the extension.
    QCOMPARE(DownloadTarget::freePath(docs.path(), u"report.pdf"_s), docs.filePath(u"report (2).pdf"_s));
    // Without an extension the number simply ends the name.
    QCOMPARE(DownloadTarget::freePath(docs.path(), u"notes"_s), docs.filePath(u"notes (1)"_s));
    QCOMPARE(DownloadTarget::freePath(docs.path(), u"a.tar.gz"_s), docs.filePath(u"a.tar.gz"_s));
}

void TstBrowserTabPolicy::extensionAndType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("type");
    QTest::newRow("pdf") << u"report.pdf"_s << u"pdf"_s << u"PDF"_s;
    // A name without an extension is treated as a PDF, and so is one that ends in its dot.
    QTest::newRow("no dot") << u"download"_s << u"pdf"_s << u"PDF"_s;
    QTest::newRow("dot at the end") << u"report."_s << u"pdf"_s << u"PDF"_s;
    QTest::newRow("capitals") << u"SCAN.JPG"_s << u"jpg"_s << u"PNG"_s;
    QTest::newRow("png") << u"a.png"_s << u"png"_s << u"PNG"_s;
    QTest::newRow("txt") << u"notes.txt"_s << u"txt"_s << u"Plain text"_s;
    // Only what follows the last dot counts, so v2 is part of the name.
    QTest::newRow("docx") << u"essay.v2.docx"_s << u"docx"_s << u"Word document"_s;
    // An extension without a label of its own is shown in capitals followed by "file".
    QTest::newRow("other") << u"data.csv"_s << u"csv"_s << u"CSV file"_s;
}

void TstBrowserTabPolicy::extensionAndType()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, type);
    QCOMPARE(DownloadTarget::extension(name), extension);
    QCOMPARE(DownloadTarget::fileType(extension), type);
}

// Two downloads within the same second are offered under the same name.
void TstBrowserTabPolicy::suggestedName()
{
    // 100 ms plus the 800 ms added below is 900 ms, still within 09:05:02. The single-digit month,
    // hour, minute and second show the padding with zeros.
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 2, 100));
    QCOMPARE(DownloadTarget::suggestedName(t), u"Turnitin_report_file_20260307_090502"_s);
    QCOMPARE(DownloadTarget::suggestedName(t.addMSecs(800)), DownloadTarget::suggestedName(t));
}

// What each step of a tab's main frame is: the page's own load, a refused navigation's steps or
// the tab's error page; the loads are counted so that an awaited value of an earlier one is dropped.
void TstBrowserTabPolicy::loadState()
{
    using Phase = TabLoadState::Phase;
    const QUrl page(u"https://lms.example/a"_s);
    const QUrl mail(u"mailto:a@b.example"_s);
    TabLoadState state;
    // The steps must come in the engine's order, each start followed by its end, because the state
    // remembers which kind of load is running.
    QCOMPARE(state.started(page, true), Phase::Page);
    QCOMPARE(state.generation(), quint64(1));
    QVERIFY(state.progressIsThePage() && state.addressIsThePage());
    QCOMPARE(state.ended(), Phase::Page);

    // A link of another program's scheme: its start and end are none of the page's.
    QCOMPARE(state.started(mail, false), Phase::Refused);
    QVERIFY(!state.progressIsThePage());
    QCOMPARE(state.ended(), Phase::Refused);
    // A refused start is not counted, so a value still awaited from the page stays valid.
    QCOMPARE(state.generation(), quint64(1));
    // A refused address, before or after the engine reports its start.
    const QUrl outside(u"file:///etc/passwd"_s);
    // The refusal is noted before the start, and it wins even though started() is then called with
    // true.
    state.decided(outside, false);
    QCOMPARE(state.started(outside, true), Phase::Refused);
    QCOMPARE(state.ended(), Phase::Refused);
    // A later decision replaces the refusal, so the same outside address now starts as a load of
    // the page.
    state.decided(page, true);
    QCOMPARE(state.started(outside, true), Phase::Page);
    QCOMPARE(state.ended(), Phase::Page);
    // Two so far: the first page and the load just ended. The two refused ones left the count
    // alone.
    QCOMPARE(state.generation(), quint64(2));

    // A failure: the error page's steps are its own, and its address is not the page's.
    QCOMPARE(state.started(page, true), Phase::Page);
    QCOMPARE(state.ended(), Phase::Page);
    // This call is what marks the next start as the error page. That start comes with the failed
    // page's own address, so the address could not tell them apart.
    state.errorPageAsked();
    QVERIFY(!state.addressIsThePage());
    QCOMPARE(state.started(page, true), Phase::ErrorPage);
    // The two questions part here: the error page's progress is shown as the tab's, but its
    // address is not taken over.
    QVERIFY(state.progressIsThePage() && !state.addressIsThePage());
    QCOMPARE(state.ended(), Phase::ErrorPage);
    // Once it has loaded (or failed), the next load is the page's again.
    QVERIFY(state.addressIsThePage());
    QCOMPARE(state.started(page, true), Phase::Page);
    // The count went from 2 to 3 with the failed page, 4 with its error page and 5 with this load,
    // so an error page counts too.
    QCOMPARE(state.generation(), quint64(5));
}

void TstBrowserTabPolicy::consoleLevels()
{
    const JavaScriptConsoleResult error = consoleLine(ConsoleMessageLevel::Error, u"boom"_s);
    QCOMPARE(error.message, u"boom"_s);
    // The value is read as alpha, red, green, blue; the leading FF makes the colour opaque.
    QCOMPARE(error.textColor, QColor::fromRgba(0xFFF44336));
    QCOMPARE(error.iconColor, std::optional<QColor>(QColor::fromRgba(0xFFF44336)));
    QCOMPARE(error.icon, std::optional<char16_t>(platform::MaterialIcons::reportProblem));
    // Only the alpha is checked, since the other parts of a fully transparent colour do not show.
    QCOMPARE(error.backgroundColor.alpha(), 0);

    const JavaScriptConsoleResult tip = consoleLine(ConsoleMessageLevel::Tip, u"t"_s);
    QCOMPARE(tip.textColor, QColor::fromRgba(0xFF2196F3));
    QCOMPARE(tip.icon, std::optional<char16_t>(platform::MaterialIcons::info));
    QCOMPARE(tip.iconColor, std::optional<QColor>(QColor::fromRgba(0xFF448AFF)));

    const JavaScriptConsoleResult warning = consoleLine(ConsoleMessageLevel::Warning, u"w"_s);
    QCOMPARE(warning.textColor, QColor(Qt::black));
    QCOMPARE(warning.icon, std::optional<char16_t>(platform::MaterialIcons::reportProblem));
    QCOMPARE(warning.iconColor, std::optional<QColor>(QColor::fromRgba(0xFFFFAB40)));
    QCOMPARE(warning.backgroundColor, QColor::fromRgba(0xFFFFFBE3));

    // Plain lines have neither icon nor icon colour: the optionals are empty rather than holding a
    // default.
    for (ConsoleMessageLevel plain : { ConsoleMessageLevel::Log, ConsoleMessageLevel::Debug }) {
        const JavaScriptConsoleResult line = consoleLine(plain, u"l"_s);
        QCOMPARE(line.textColor, QColor(Qt::black));
        QVERIFY(!line.icon && !line.iconColor);
        QCOMPARE(line.backgroundColor.alpha(), 0);
    }
}

void TstBrowserTabPolicy::errorPageEscapes()
{
    // Both arguments carry markup. The address also ends in %2, which has to survive as text:
    // filling the page by one arg() call after another could put the reason in its place.
    const QString html = errorPageHtml(u"https://x.example/<b>bold</b>?a=1&b=%2"_s, u"<script>alert(1)</script>"_s);
    QVERIFY(html.contains(u"Website not available"_s));
    QVERIFY(html.contains(
        u"Could not load web pages at <strong>https://x.example/&lt;b&gt;bold&lt;/b&gt;?a=1&amp;b=%2</strong> because:"_s));
    QVERIFY(html.contains(u"<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"_s));
    // This searches the whole page, so the page's own markup may not use a plain b element either.
    QVERIFY(!html.contains(u"<b>"_s));
    QVERIFY(html.contains(u"max-width: 600px"_s));
}

// The can-open question goes through the launcher: the scheme rule first, then the system (here
// its test double).
void TstBrowserTabPolicy::handlerQuestion()
{
    // The double is never passed on: while it exists, it answers in place of the system. It ends
    // with this function, so the next test reaches the real lookup.
    platform::UrlLauncherTestDouble system;
    const QStringList mail { u"mailto"_s };
    QVERIFY(QCoro::waitFor(platform::UrlLauncher::hasHandler(QUrl(u"mailto:a@b.example"_s), mail)));
    // The double would agree, but tel is not in the list of schemes, and that alone makes the
    // answer no.
    QVERIFY(!QCoro::waitFor(platform::UrlLauncher::hasHandler(QUrl(u"tel:123"_s), mail)));
    system.setCanOpen(false);
    QVERIFY(!QCoro::waitFor(platform::UrlLauncher::hasHandler(QUrl(u"mailto:a@b.example"_s), mail)));
    // Asking whether a link can be opened must not open it.
    QVERIFY(system.launched().isEmpty());
}

void TstBrowserTabPolicy::handlerAskedOfTheDesktop_data()
{
    QTest::addColumn<QString>("answer"); // what the desktop's tool says; none: there is no tool
    QTest::addColumn<bool>("known");
    QTest::newRow("a program for it") << u"mail-client.desktop"_s << true;
    // The tool is there but prints an empty line.
    QTest::newRow("no program for it") << QString() << false;
    // A marker rather than an answer: handlerAskedOfTheDesktop() then writes no tool at all.
    QTest::newRow("no tool to ask") << u"(none)"_s << false;
}

// The system's answer, from the desktop's xdg-mime (here a stand-in on PATH); without the tool the
// answer is no at once, not after the process's whole start time-out.
void TstBrowserTabPolicy::handlerAskedOfTheDesktop()
{
    QFETCH(QString, answer);
    QFETCH(bool, known);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (answer != u"(none)"_s) {
        QFile tool(bin.filePath(u"xdg-mime"_s));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        // The script answers only if its third argument is the mailto type, as in "xdg-mime query
        // default x-scheme-handler/mailto". It exits with 0 either way, so the output has to
        // decide. The shell is named by its full path and the commands are built into it, so it
        // runs with the changed PATH.
        tool.write(u"#!/bin/sh\n[ \"$3\" = x-scheme-handler/mailto ] && echo '%1'\nexit 0\n"_s.arg(answer).toUtf8());
        tool.close();
        // Without the execute permission the file would not be found as a program.
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // PATH is replaced, not extended, so an xdg-mime installed on the machine cannot answer
    // instead.
    qputenv("PATH", bin.path().toLocal8Bit());
    // A QCoro task runs at once up to its first wait. It can therefore be ready right after the
    // call, which is what the case without a tool checks.
    QCoro::Task<bool> asked = platform::UrlLauncher::hasHandler(QUrl(u"mailto:a@b.example"_s), { u"mailto"_s });
    if (answer == u"(none)"_s)
        QVERIFY(asked.isReady());
    const bool got = QCoro::waitFor(std::move(asked));
    // PATH is put back before the comparison, because a failing QCOMPARE leaves the function at
    // once.
    qputenv("PATH", path);
    QCOMPARE(got, known);
}

// Runs with a core application only: enough for the event loop that waitFor() needs, and no
// display is required. Widgets cannot be created in this test.
QTEST_GUILESS_MAIN(TstBrowserTabPolicy)
#include "tst_browser_tab_policy.moc"
