/*
 * Tests the update prompt from feed parsing up to the dialog the user answers. Small helpers build
 * feed text in memory; one test hands it straight to the parser, while another serves it from a
 * local stub server to a prompt inside a navigator page. That last test follows a release through
 * download, comparison with the running version, the dialog, and the stored choice to ignore it.
 * Preferences are shared by the whole process, so they are emptied before each test row.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "backend_stub.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/widgets/update_prompt.h"

using namespace Qt::StringLiterals;
using platform::Navigator;
using platform::PreferenceStore;
using platform::UpdatePrompt;

// Lets the optional travel through the test table, which stores its cells by meta-type; an absent
// version can then be an expected value like any other.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Builds one feed entry. All four values go into a single arg() call, which replaces the markers
// in one pass, so a percent sign inside a value is not taken for a marker. Values are inserted as
// they are, so callers must pass text that is already valid XML.
QByteArray item(const QString& version, const QString& url, const QString& os = {}, const QString& notes = {})
{
    // With no system given the attribute is left out altogether, not written empty. The first data
    // row relies on this: its entries name no system and still count for windows.
    QString osAttribute = os.isEmpty() ? QString() : u" sparkle:os=\"%1\""_s.arg(os);
    return u"<item><title>Release %1</title><description>%4</description>"
           u"<enclosure url=\"%2\" sparkle:shortVersionString=\"%1\"%3 type=\"application/octet-stream\"/></item>"_s
               .arg(version, url, osAttribute, notes)
               .toUtf8();
}

QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><title>Releases</title>"
        + items + "</channel></rss>";
}

// Returns null both when there is no current route and when the top one is an ordinary page, so a
// result means that a dialog or other overlay is open.
platform::Route* topOverlay(Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    return top && top->isOverlay() ? top : nullptr;
}

}

class TstUpdatePrompt final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newestRelease_data();
    void newestRelease();
    void noFeedChecksNothing();
    void newerReleaseIsOffered_data();
    void newerReleaseIsOffered();

private:
    std::unique_ptr<Navigator> m_nav;
};

void TstUpdatePrompt::init()
{
    // The offered row ends by saving 2.8.0 as ignored; without this, that value would carry over
    // and silence the same release in a later row.
    PreferenceStore::instance().remove(PreferenceStore::instance().keys());
}

void TstUpdatePrompt::newestRelease_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("os");
    QTest::addColumn<std::optional<QString>>("version");
    // The host is never contacted, as these rows only parse text.
    const QString https = u"https://releases.example/app"_s;
    // The newest entry sits in the middle, so neither the first nor the last can win by position.
    // Version parts must compare as numbers: as text, 2.9.1 would sort after 2.10.0.
    QTest::newRow("newest of several") << feed(
        item(u"2.7.5"_s, https) + item(u"2.10.0"_s, https) + item(u"2.9.1"_s, https))
                                       << u"windows"_s << std::optional(u"2.10.0"_s);
    // The skipped release has the higher version, so a parser that ignored the system would answer
    // 3.0.0 and fail.
    QTest::newRow("another system's release is skipped")
        << feed(item(u"3.0.0"_s, https, u"macos"_s) + item(u"2.8.0"_s, https, u"windows"_s)) << u"windows"_s
        << std::optional(u"2.8.0"_s);
    QTest::newRow("no release for this system")
        << feed(item(u"3.0.0"_s, https, u"macos"_s)) << u"linux"_s << std::optional<QString>();
    QTest::newRow("an address that is not https is never offered")
        << feed(item(u"3.0.0"_s, u"file:///tmp/setup.exe"_s) + item(u"2.9.0"_s, u"http://releases.example/a"_s))
        << u"windows"_s << std::optional<QString>();
    QTest::newRow("not a feed") << QByteArray("<rss><channel><item>") << u"windows"_s << std::optional<QString>();
    QTest::newRow("empty") << QByteArray() << u"windows"_s << std::optional<QString>();
}

void TstUpdatePrompt::newestRelease()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, os);
    QFETCH(std::optional<QString>, version);
    const std::optional<platform::Release> release = platform::newestRelease(feed, os);
    // No release becomes an empty optional, so the rows that expect nothing go through the same
    // comparison as the others.
    QCOMPARE(release ? std::optional(release->versionText) : std::nullopt, version);
}

void TstUpdatePrompt::noFeedChecksNothing()
{
    auto* form = new QLabel(u"form"_s);
    UpdatePrompt prompt(form, { QUrl(), u"App"_s, u"1.0.0"_s });
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    // With an empty address the check already counts as done once the window is up, so there is no
    // polling here, unlike in the test that downloads a feed.
    QVERIFY(prompt.hasChecked());
    QVERIFY(!prompt.availableRelease());
    QCOMPARE(prompt.child(), form);
    QVERIFY(form->isVisible());
}

void TstUpdatePrompt::newerReleaseIsOffered_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<bool>("offered");
    QTest::newRow("older running version") << u"2.7.5"_s << QString() << true;
    QTest::newRow("same version") << u"2.8.0"_s << QString() << false;
    QTest::newRow("release ignored before") << u"2.7.5"_s << u"2.8.0"_s << false;
}

void TstUpdatePrompt::newerReleaseIsOffered()
{
    QFETCH(QString, current);
    QFETCH(QString, ignored);
    QFETCH(bool, offered);
    // Must be saved before the prompt exists, since the prompt may decide on the offer as soon as
    // its check ends.
    if (!ignored.isEmpty())
        PreferenceStore::instance().setString(UpdatePrompt::ignoredVersionKey, ignored);
    BackendStub stub;
    QVERIFY(stub.listenLocal() != 0);
    stub.serveBytes(u"/feed.xml"_s, feed(item(u"2.8.0"_s, stub.origin() + u"/get"_s, {}, u"Faster sign-in."_s)),
        "application/rss+xml");

    Navigator::setAnimationsEnabled(false);
    m_nav = std::make_unique<Navigator>();
    m_nav->resize(800, 600);
    // Filled in by the route's builder when the page is made, which has happened by the time
    // pushNamed returns. The navigator's page holds the widget; this pointer only observes it.
    UpdatePrompt* prompt = nullptr;
    m_nav->setRouteGenerator([&](const platform::RouteSettings& s) -> std::unique_ptr<platform::Route> {
        return std::make_unique<platform::Route>(
            [&] {
                prompt = new UpdatePrompt(
                    new QLabel(u"form"_s), { QUrl(stub.origin() + u"/feed.xml"_s), u"App"_s, current });
                return prompt;
            },
            platform::Route::Kind::Page, s);
    });
    m_nav->show();
    m_nav->pushNamed(u"/login"_s);
    QVERIFY(prompt);
    QSignalSpy finished(prompt, &UpdatePrompt::checkFinished);
    QTRY_VERIFY(prompt->hasChecked());
    // Finding a release and offering it are separate steps. With 2.7.5 running and 2.8.0 ignored,
    // the release is still reported as available, yet no dialog may open; with 2.8.0 running,
    // nothing is available at all.
    QCOMPARE(prompt->availableRelease().has_value(), current == u"2.7.5"_s);
    // Gives a dialog time to open after the check. The rows that expect none need it too, or they
    // would pass before an unwanted dialog could appear.
    QTest::qWait(50);
    platform::Route* dialog = topOverlay(*m_nav);
    QCOMPARE(dialog != nullptr, offered);
    if (!offered)
        return;
    // Announced: not again within the next days, whatever the answer.
    QVERIFY(!prompt->shouldAlert(*prompt->availableRelease(), QDateTime::currentDateTimeUtc().addDays(1)));
    // Together with the line above, this places the end of the quiet period between one and four
    // days after the announcement.
    QVERIFY(prompt->shouldAlert(*prompt->availableRelease(), QDateTime::currentDateTimeUtc().addDays(4)));
    auto* ignore = dialog->widget()->findChild<QPushButton*>(u"updateIgnore"_s);
    QVERIFY(ignore);
    QVERIFY(dialog->widget()->findChildren<QLabel*>().size() >= 2);
    QTest::mouseClick(ignore, Qt::LeftButton);
    // Both the closing of the dialog and the saved version are polled, so the test does not depend
    // on either being finished when the click returns.
    QTRY_VERIFY(!topOverlay(*m_nav));
    QTRY_COMPARE(PreferenceStore::instance().getString(UpdatePrompt::ignoredVersionKey), std::optional(u"2.8.0"_s));
    // Ignoring outlasts the quiet period: the same release was due again after four days a moment
    // ago, and now stays silent even after thirty.
    QVERIFY(!prompt->shouldAlert(*prompt->availableRelease(), QDateTime::currentDateTimeUtc().addDays(30)));
}

QTEST_MAIN(TstUpdatePrompt)
#include "tst_update_prompt.moc"
