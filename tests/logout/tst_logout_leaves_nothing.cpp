#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "../dashboard_shell/shell_support.h"
#include "../support/demo_sign_in.h"
#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "core/data/shared_preferences_helper.h"
#include "demo_backend.h"
#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_engine_settings.h"
#include "platform/modules/web_view.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/time/clock.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/widgets/image_loader.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser.h"

using namespace Qt::StringLiterals;

namespace {

const char* kRunSwitch = "--run";
const auto kStudentPage = u"/demo/logout-test/student-page.html"_s;
const auto kFirstStudentTab = u"/demo/vle/first-student-course.html"_s;
const auto kCookieName = u"velmora_first_student"_s;
const auto kReadPage = u"/demo/logout-test/read.html"_s;

int fail(const char* why)
{
    std::fprintf(stderr, "run: %s\n", why);
    return 1;
}

void say(const QString& key, const QString& value)
{
    std::fprintf(stdout, "%s: %s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

// A program run's start, as far as the stores go: the web environment's folder, the archive folder,
// the engine modules of the build tree.
void startRun()
{
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    platform::WebEngineSettings settings;
    settings.storagePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                               .filePath(u"velmora_popup_webview"_s);
    platform::setWebEngineSettings(settings);
    QCoro::waitFor(initWebArchiveDir());
    shell::ShellFixture::freshProviders();
}

// Every regular file below `folder`, as read.
QList<QPair<QString, QByteArray>> filesBelow(const QString& folder)
{
    QList<QPair<QString, QByteArray>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Not a pipe or a socket of the display's helpers, which a read would wait on.
        if (!it.fileInfo().isFile() || it.fileInfo().isSymLink())
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.append({ path, file.readAll() });
    }
    return files;
}

QString holderOf(const QString& folder, const QByteArray& needle)
{
    for (const auto& [path, bytes] : filesBelow(folder))
        if (bytes.contains(needle))
            return path;
    return {};
}

// A slice from the middle of `bytes`: what of a picture is its own, not its format's header.
QByteArray middleOf(const QByteArray& bytes)
{
    return bytes.mid(bytes.size() / 2, 48);
}

// The slice as the browser's record writes a picture: a JSON array of byte values.
QByteArray asRecordArray(const QByteArray& bytes)
{
    QByteArrayList values;
    for (char c : bytes)
        values << QByteArray::number(quint8(c));
    return values.join(',');
}

QByteArray tabPicture()
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x41, 0x84));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int i = 0; i < 40; ++i)
        painter.drawLine(i * 8, 0, 320 - i * 5, 200);
    painter.drawText(QRect(0, 0, 320, 200), Qt::AlignCenter, u"Course: Data Structures"_s);
    painter.end();
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPEG", 80);
    return jpeg;
}

// A backend page in the popup environment, shown in a window of its own, once its title says so.
struct PopupPage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    platform::WebView* view = nullptr;

    bool open(const QUrl& address, const std::function<bool(const QString&)>& loaded)
    {
        window->resize(800, 600);
        auto* layout = new QVBoxLayout(window.get());
        view = platform::makeWebView(window.get(), platform::WebEnvironment::Popup);
        layout->addWidget(view);
        window->show();
        view->load(address);
        return QTest::qWaitFor([&] { return loaded(view->title()); }, 60000);
    }
};

// The first student's page keeps a cookie and local storage, and the engine has written both to
// the environment's folder.
bool keepOnDisk(const QString& origin, const QString& cookie, const QString& note, PopupPage& page)
{
    QUrl address(origin + kStudentPage);
    address.setQuery(u"cookie=%1&note=%2"_s.arg(cookie, note));
    if (!page.open(address, [](const QString& title) { return title == u"stored"_s; }))
        return false;
    // The engine writes its cookies and storage to disk on its own schedule (half a minute at most).
    const QString folder = platform::webEngineSettings().storagePath;
    return QTest::qWaitFor(
        [&] { return !holderOf(folder, kCookieName.toUtf8()).isEmpty() && !holderOf(folder, note.toUtf8()).isEmpty(); },
        90000);
}

// The first run: the returning student signs in and fills every store, then the run ends signed in.
int fillRun()
{
    startRun();
    const QString origin = qEnvironmentVariable("VELMORA_PORTAL_URL");
    const QJsonObject record = signInAtDemoBackend();
    if (record.value(u"token"_s).toString().isEmpty())
        return fail("not signed in");
    QCoro::waitFor(SharedPreferencesHelper::saveLoginState());
    // The computer's, not the student's: the onboarding and the tutorial were seen.
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isViewed, true);
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
    say(u"token"_s, record.value(u"token"_s).toString());

    // The browser's record: a tab with its picture, and a web archive in the archive folder.
    BrowserModel& browser = AppProvider::registry().of<BrowserModel>();
    WebViewModelValues values;
    values.url = QUrl(origin + kFirstStudentTab);
    auto model = std::make_unique<WebViewModel>(std::move(values));
    model->setTitle(u"Amara Okafor - Data Structures"_s);
    const QByteArray picture = tabPicture();
    model->setScreenshot(picture);
    browser.addTab(std::move(model));
    const QString archivePath = QDir(WEB_ARCHIVE_DIR).filePath(u"first-student.mht"_s);
    const QByteArray archiveText = "archived page of " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QFile archiveFile(archivePath);
    if (!archiveFile.open(QIODevice::WriteOnly) || archiveFile.write(archiveText) != archiveText.size())
        return fail("no archive written");
    archiveFile.close();
    WebArchiveModel archive;
    archive.url = QUrl(origin + kFirstStudentTab);
    archive.title = u"Data Structures"_s;
    archive.path = archivePath;
    archive.timestamp = QDateTime::currentDateTime();
    browser.addWebArchives({ { u"course"_s, archive } });
    QCoro::waitFor(browser.flush());
    say(u"tab picture"_s, QString::fromLatin1(middleOf(picture).toHex()));
    say(u"archive"_s, QString::fromLatin1(archiveText));

    // The student's picture, through the picture cache.
    const auto loaded = QCoro::waitFor(
        platform::ImageLoader::instance().loadPicture(QUrl(origin + u"/demo/images/student_avatar.png"_s)));
    if (!loaded.ok())
        return fail("the student's picture did not load");
    say(u"cached picture"_s, QString::fromLatin1(middleOf(loaded.picture.data).toHex()));

    // A backend page in the popup environment that keeps a cookie and local storage.
    const QString cookie = QUuid::createUuid().toString(QUuid::Id128);
    const QString note = QUuid::createUuid().toString(QUuid::Id128);
    say(u"local storage"_s, note);
    PopupPage page;
    if (!keepOnDisk(origin, cookie, note, page))
        return fail("the backend page kept nothing on disk");
    return 0;
}

// A run whose logout comes while the engine runs, a page of the popup environment open: a page
// opened after it finds neither the cookie nor the storage.
int liveRun()
{
    startRun();
    const QString origin = qEnvironmentVariable("VELMORA_PORTAL_URL");
    if (signInAtDemoBackend().value(u"token"_s).toString().isEmpty())
        return fail("not signed in");
    const QString cookie = QUuid::createUuid().toString(QUuid::Id128);
    const QString note = QUuid::createUuid().toString(QUuid::Id128);
    say(u"local storage"_s, note);
    auto first = std::make_unique<PopupPage>();
    if (!keepOnDisk(origin, cookie, note, *first))
        return fail("the backend page kept nothing on disk");
    QCoro::waitFor(AppProvider::logout());
    first.reset();
    PopupPage next;
    if (!next.open(QUrl(origin + kReadPage), [](const QString& title) { return title.startsWith(u"read "_s); }))
        return fail("the page of the next session did not read");
    say(u"next page"_s, next.view->title());
    return 0;
}

// The second run: the logout, before any screen; then the next student opens the browser.
int logoutRun()
{
    startRun();
    QCoro::waitFor(AppProvider::logout());
    say(u"engine after logout"_s, platform::ModuleLoader::isWebViewLoaded() ? u"loaded"_s : u"not loaded"_s);
    if (signInAtDemoBackend(DemoBackend::newStudentEmail).value(u"token"_s).toString().isEmpty())
        return fail("the next student not signed in");

    shell::setWindowSize(QSize(1280, 720));
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new platform::Navigator(&window);
    layout->addWidget(nav);
    new platform::BackKeys(&window);
    nav->push(std::make_unique<platform::Route>([] { return new Browser(platform::Clock::system()); }));
    window.show();
    BrowserModel& browser = AppProvider::registry().of<BrowserModel>();
    const QString firstStudents = qEnvironmentVariable("VELMORA_PORTAL_URL") + kFirstStudentTab;
    auto isOwnTab = [&](const WebViewModel* tab) {
        const std::optional<QUrl>& url = tab->url();
        return url && !url->isEmpty() && url->toString() != firstStudents;
    };
    if (!QTest::qWaitFor(
            [&] {
                const auto& tabs = browser.webViewTabs();
                return std::any_of(tabs.begin(), tabs.end(), isOwnTab);
            },
            60000))
        return fail("the browser opened no tab of the next student");
    QCoreApplication::processEvents();
    say(u"tabs"_s, QString::number(browser.webViewTabs().size()));
    return 0;
}

int runChild(const QByteArray& which)
{
    int code = 0;
    if (which == "fill")
        code = fillRun();
    else if (which == "logout")
        code = logoutRun();
    else if (which == "live")
        code = liveRun();
    else if (which == "start") {
        startRun(); // a start, and nothing else
        say(u"started"_s, u"yes"_s);
    } else
        code = fail("no such run");
    // The providers (the browser's tabs with their pages among them) go before the application.
    platform::ProviderRegistry::global().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

QString valueOf(const QString& out, const QString& key)
{
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(key + u": "_s))
            return line.mid(key.size() + 2);
    return {};
}

}

class TstLogoutLeavesNothing final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void secondRunsLogoutLeavesNothingOfTheFirstStudent();
    void logoutWithTheEngineRunningLeavesNothingForTheNextSession();

private:
    // Runs this program again as one run of the program; its standard output.
    QString run(const char* which);

    std::unique_ptr<DemoBackend> m_backend;
    QTemporaryDir m_temp;
};

void TstLogoutLeavesNothing::initTestCase()
{
    QVERIFY(m_temp.isValid());
    QVERIFY(!qEnvironmentVariableIsEmpty("HOME"));
    // One backend for both runs, as a real one outlives the program: the first run's token stays valid.
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    m_backend->acceptPolicies();
    m_backend->startWithoutPopups();
    QVERIFY(m_backend->stub().listenLocal() != 0);
    m_backend->stub().serveHtml(kStudentPage,
        u"<!doctype html><html><head><title>loading</title></head><body><script>"
        u"const q = new URLSearchParams(location.search);"
        u"document.cookie = '%1=' + q.get('cookie') + '; max-age=86400; path=/';"
        u"localStorage.setItem('velmora_note', q.get('note'));"
        u"document.title = 'stored';"
        u"</script></body></html>"_s.arg(kCookieName));
    m_backend->stub().serveHtml(kReadPage,
        u"<!doctype html><html><head><title>loading</title></head><body><script>"
        u"document.title = 'read cookie=' + (document.cookie.includes('%1') ? 'kept' : 'none')"
        u" + ' storage=' + localStorage.getItem('velmora_note');"
        u"</script></body></html>"_s.arg(kCookieName));
    m_backend->stub().serveHtml(kFirstStudentTab, u"<!doctype html><title>Data Structures</title>"_s);
}

void TstLogoutLeavesNothing::init()
{
    // The runs' folders start empty: what they hold afterwards is the runs'.
    const QDir home(qEnvironmentVariable("HOME"));
    for (const QString& sub : { u".config"_s, u".cache"_s, u".local"_s })
        QDir(home.filePath(sub)).removeRecursively();
    for (const QFileInfo& entry : QDir(m_temp.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
}

QString TstLogoutLeavesNothing::run(const char* which)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The private temporary folder of these runs, not the one every test of this user shares.
    env.insert(u"TMPDIR"_s, m_temp.path());
    env.insert(u"VELMORA_BASE_URL"_s, m_backend->stub().apiBase());
    env.insert(u"VELMORA_PORTAL_URL"_s, m_backend->stub().origin());
    child.setProcessEnvironment(env);
    // What goes wrong in a run shows in this test's log.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(), { QString::fromLatin1(kRunSwitch), QString::fromLatin1(which) });
    if (!child.waitForStarted())
        return {};
    // The backend answers from this process's event loop meanwhile.
    if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 120000)) {
        child.kill();
        child.waitForFinished();
    }
    QString out = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning().noquote() << "run" << which << "failed; it said:" << out;
        return {};
    }
    return out;
}

void TstLogoutLeavesNothing::secondRunsLogoutLeavesNothingOfTheFirstStudent()
{
    const QString filled = run("fill");
    QVERIFY2(!filled.isEmpty(), "the first run failed");
    const QString home = qEnvironmentVariable("HOME");
    const QList<QString> folders { home, m_temp.path() };
    const QList<QPair<const char*, QByteArray>> needles {
        { "student id", "10452" },
        { "name", "Amara Okafor" },
        { "token", valueOf(filled, u"token"_s).toUtf8() },
        { "tab picture", QByteArray::fromHex(valueOf(filled, u"tab picture"_s).toLatin1()) },
        { "tab picture in the record",
            asRecordArray(QByteArray::fromHex(valueOf(filled, u"tab picture"_s).toLatin1())) },
        { "web archive", valueOf(filled, u"archive"_s).toUtf8() },
        { "cached picture", QByteArray::fromHex(valueOf(filled, u"cached picture"_s).toLatin1()) },
        { "cookie", kCookieName.toUtf8() },
        { "local storage", valueOf(filled, u"local storage"_s).toUtf8() },
    };
    // Each is on disk after the first run, all but the picture in the record as it came.
    for (const auto& [what, needle] : needles) {
        QVERIFY2(needle.size() >= 5, what);
        if (qstrcmp(what, "tab picture") == 0)
            continue;
        bool found = false;
        for (const QString& folder : folders)
            found = found || !holderOf(folder, needle).isEmpty();
        QVERIFY2(found, what);
    }

    const QString loggedOut = run("logout");
    QVERIFY2(!loggedOut.isEmpty(), "the second run failed");
    QCOMPARE(valueOf(loggedOut, u"engine after logout"_s), u"not loaded"_s);
    QCOMPARE(valueOf(loggedOut, u"tabs"_s), u"1"_s);
    for (const auto& [what, needle] : needles) {
        for (const QString& folder : folders) {
            const QString holder = holderOf(folder, needle);
            QVERIFY2(holder.isEmpty(), qPrintable(u"%1 still in %2"_s.arg(QString::fromLatin1(what), holder)));
        }
    }
    // What is not the student's stays.
    QVERIFY(platform::PreferenceStore::instance().getBool(PreferenceKeys::isViewed).value_or(false));
    QVERIFY(platform::PreferenceStore::instance().getBool(PreferenceKeys::isTutorialShown).value_or(false));
}

void TstLogoutLeavesNothing::logoutWithTheEngineRunningLeavesNothingForTheNextSession()
{
    const QString live = run("live");
    QVERIFY2(!live.isEmpty(), "the run failed");
    // The next session's page, in the same run, finds nothing of the first student's.
    QCOMPARE(valueOf(live, u"next page"_s), u"read cookie=none storage=null"_s);
    const QByteArray note = valueOf(live, u"local storage"_s).toUtf8();
    QVERIFY(note.size() > 5);
    // What the engine held open goes with the ended environment, or at the next start at the latest.
    QCOMPARE(valueOf(run("start"), u"started"_s), u"yes"_s);
    const QString home = qEnvironmentVariable("HOME");
    for (const QByteArray& needle : { kCookieName.toUtf8(), note }) {
        const QString holder = holderOf(home, needle);
        QVERIFY2(holder.isEmpty(), qPrintable(u"%1 still in %2"_s.arg(QString::fromUtf8(needle), holder)));
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kRunSwitch) == 0)
        return runChild(argv[2]);
    TstLogoutLeavesNothing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logout_leaves_nothing.moc"
