/*
 * Checks the policy texts and the widgets that show them: filled placeholders, list numbering,
 * font sizes, scrolling, closing, and the timestamp and version strings. Text checks pass the
 * stored HTML through fillPlaceholders() or HtmlPrepass without any page, while widget checks push
 * routes or open dialogs on m_nav. Before each data row init() builds a fresh window with only
 * /profile on its stack, so a test that ends with that single route has closed all it opened. The
 * expected results stand in the data rows, and the slot of the same name compares them.
 */
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/constants/policy_texts.h"
#include "app/providers/app_provider.h"
#include "app/providers/code_and_harassment_provider.h"
#include "build_settings.h"
#include "core/utils/app_version.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/rich_html_view.h"
#include "policy_support.h"
#include "presentation/screens/dashboard/pages/profile/profile_menu_widget.h"
#include "presentation/screens/dashboard/pages/settings/html_dialog_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;
using platform::DialogOverlay;
using platform::Navigator;

namespace {

constexpr QSize kWindow(1280, 720);

QString textOf(const QString& policy)
{
    // Any value other than "code" selects the harassment policy.
    return policy == u"code" ? PolicyTexts::codeOfConduct() : PolicyTexts::harassmentPolicy();
}

// The text a person reads after the pre-pass: markers and items on lines of their own.
QStringList renderedLines(const QString& html, const platform::HtmlPrepass::Options& options)
{
    QTextDocument doc;
    // The pre-pass writes list marks as text of their own, so after this step a mark can be found
    // as the line before its item.
    doc.setHtml(platform::HtmlPrepass::process(html, options));
    QStringList lines;
    for (QString line : doc.toPlainText().split(u'\n')) {
        // trimmed() takes no-break spaces only at the ends of a line. Those inside are replaced
        // here, so that numbering() can search with ordinary spaces.
        line.replace(QChar(0xa0), u' ');
        lines << line.trimmed();
    }
    return lines;
}

DialogOverlay* overlayOf(Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    // Null when there is no route, when the top route is not an overlay, and when its widget is of
    // another class. Callers that go on to use the overlay rely on a dialog being on top.
    return top && top->isOverlay() ? qobject_cast<DialogOverlay*>(top->widget()) : nullptr;
}

std::chrono::system_clock::time_point localTime(QDate date, QTime time, int micros)
{
    // QDateTime resolves milliseconds only, so the microseconds are added afterwards on the
    // clock's own scale: 7 ms and 42 micros become .007042 of a second.
    const qint64 ms = QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch();
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms) + std::chrono::microseconds(micros));
}

}

// QTest runs init() and cleanup() around each data row, so m_nav is set inside every test and null
// between them.
class TstPolicyText final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void agreeDatetime_data();
    void agreeDatetime();
    void placeholders_data();
    void placeholders();
    void numbering_data();
    void numbering();
    void textSizes_data();
    void textSizes();
    void pageFollowsTheWindowWidth();
    void homeAndEndMoveThePage_data();
    void homeAndEndMoveThePage();
    void dialogDropsUnknownTags();
    void dialogCloses_data();
    void dialogCloses();
    void settingsPage();
    void appVersionText_data();
    void appVersionText();

private:
    std::unique_ptr<Navigator> m_nav;
};

void TstPolicyText::initTestCase()
{
    policies::loadFonts();
}

void TstPolicyText::init()
{
    policies::setWindowSize(kWindow);
    // Stored values are cleared before the Navigator exists, so no page built in it can pick up a
    // record left by an earlier row.
    policies::clearPreferences();
    m_nav = policies::makeNavigator(kWindow);
    m_nav->pushNamed(u"/profile"_s);
    m_nav->show();
    m_nav->activateWindow();
    // Active, not merely exposed: setFocus() gives a widget the keyboard only once its window is
    // the active one, and homeAndEndMoveThePage() depends on that.
    QVERIFY(QTest::qWaitForWindowActive(m_nav.get()));
}

void TstPolicyText::cleanup()
{
    // The root is cleared first, so that it does not point to a window that reset() has already
    // destroyed.
    Navigator::setRoot(nullptr);
    m_nav.reset();
}

void TstPolicyText::agreeDatetime_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("micros");
    QTest::addColumn<QString>("text");

    // The fraction has three digits when there are no microseconds and six when there are, as the
    // next row shows for the same moment with 42 micros added.
    QTest::newRow("whole milliseconds") << QDate(2025, 3, 4) << QTime(9, 5, 3, 7) << 0 << u"2025-03-04 09:05:03.007"_s;
    QTest::newRow("with microseconds") << QDate(2025, 3, 4) << QTime(9, 5, 3, 7) << 42
                                       << u"2025-03-04 09:05:03.007042"_s;
    // The highest value of each part: rounding anywhere would carry the text over into 2025.
    QTest::newRow("last microsecond of the year")
        << QDate(2024, 12, 31) << QTime(23, 59, 59, 999) << 999 << u"2024-12-31 23:59:59.999999"_s;
    // A whole second still carries its fraction, as .000.
    QTest::newRow("midnight") << QDate(2026, 1, 1) << QTime(0, 0) << 0 << u"2026-01-01 00:00:00.000"_s;
}

void TstPolicyText::agreeDatetime()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, micros);
    QFETCH(QString, text);
    QCOMPARE(CodeAndHarassmentProvider::agreeDatetime(localTime(date, time, micros)), text);
}

void TstPolicyText::placeholders_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<int>("shortCount");

    const QJsonObject named { { u"school_name"_s, u"Northfield College"_s }, { u"school_short_name"_s, u"NFC"_s } };
    // Ampersand and angle brackets must arrive escaped. The backslash and digit would be read as a
    // captured group if the name were used as a regular expression's replacement text, so they
    // must come through as they are.
    const QJsonObject marked { { u"school_name"_s, u"Arts & Crafts <Institute> \\1"_s },
        { u"school_short_name"_s, u"A&C"_s } };
    // The keys are there but hold a number and a null, which must count as having no name.
    const QJsonObject numbers { { u"school_name"_s, 7 }, { u"school_short_name"_s, QJsonValue::Null } };
    for (const QString& policy : { u"code"_s, u"harassment"_s }) {
        // How often the short name's element occurs in each stored text. placeholders() checks
        // these counts against the raw text first, so an edit to a policy that adds or drops one
        // must change the number here.
        const int shorts = policy == u"code" ? 9 : 12;
        const QByteArray p = policy.toUtf8();
        QTest::newRow(QByteArray(p + ": names from the record").constData())
            << policy << true << named << u"Northfield College"_s << u"NFC"_s << shorts;
        QTest::newRow(QByteArray(p + ": record without names").constData())
            << policy << true << QJsonObject {} << u"Velmora"_s << u"Velmora"_s << shorts;
        QTest::newRow(QByteArray(p + ": record not read yet").constData())
            << policy << false << QJsonObject {} << u"Velmora"_s << u"Velmora"_s << shorts;
        QTest::newRow(QByteArray(p + ": names that are not text").constData())
            << policy << true << numbers << u"Velmora"_s << u"Velmora"_s << shorts;
        QTest::newRow(QByteArray(p + ": markup in a name stays text").constData())
            << policy << true << marked << u"Arts &amp; Crafts &lt;Institute&gt; \\1"_s << u"A&amp;C"_s << shorts;
    }
}

void TstPolicyText::placeholders()
{
    QFETCH(QString, policy);
    QFETCH(bool, read);
    QFETCH(QJsonObject, record);
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QFETCH(int, shortCount);

    const QString raw = textOf(policy);
    QVERIFY(!raw.isEmpty());
    // The raw text is checked before it is filled, so a changed policy text fails here and not in
    // the sums below.
    QCOMPARE(raw.count(u"<school_name>"_s), 1);
    QCOMPARE(raw.count(u"<school_short_name></school_short_name>"_s), shortCount);
    const QString filled = PolicyPage::fillPlaceholders(raw, read ? std::optional(record) : std::nullopt);
    QVERIFY(!filled.contains(u"<school_"_s));
    QVERIFY(!filled.contains(u"img src=\"\""_s)); // the logo is drawn by the page
    // Where the raw text already says the name (the harassment policy's title), it stays.
    const QString rest = PolicyPage::fillPlaceholders(
        raw, QJsonObject { { u"school_name"_s, u""_s }, { u"school_short_name"_s, u""_s } });
    // Equal names cannot be told apart by counting, so both kinds are added together: for the code
    // of conduct 1 + 9 = 10 more than the baseline, for the harassment policy 1 + 12 = 13.
    if (name == shortName) {
        QCOMPARE(filled.count(name), rest.count(name) + 1 + shortCount);
    } else {
        QCOMPARE(filled.count(name), rest.count(name) + 1);
        QCOMPARE(filled.count(shortName), rest.count(shortName) + shortCount);
    }
}

void TstPolicyText::numbering_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("item"); // how the item's text begins
    QTest::addColumn<QString>("marker");

    QTest::newRow("first misconduct") << u"code"_s << u"Crime:"_s << u"01."_s;
    // Ninth and tenth together show the padding to two digits: "09." is followed by "10." and not
    // "010.".
    QTest::newRow("ninth misconduct") << u"code"_s << u"Alcohol:"_s << u"09."_s;
    QTest::newRow("tenth misconduct") << u"code"_s << u"Tobacco:"_s << u"10."_s;
    QTest::newRow("last misconduct") << u"code"_s << u"Failure to Fulfill Sanctions:"_s << u"24."_s;
    QTest::newRow("first sanction") << u"code"_s << u"Educational Sanctions:"_s << u"A."_s;
    QTest::newRow("last sanction") << u"code"_s << u"Expulsion:"_s << u"G."_s;
    QTest::newRow("appeal ground") << u"code"_s << u"new evidence has come"_s << u"\u2022"_s;
    QTest::newRow("preface item") << u"harassment"_s << u"Velmora is committed"_s << u"1.1"_s;
    QTest::newRow("zero tolerance") << u"harassment"_s << u"Velmora has zero tolerance"_s << u"1.3"_s;
    QTest::newRow("scope") << u"harassment"_s << u"This policy applies"_s << u"3.1"_s;
    QTest::newRow("harassment definition") << u"harassment"_s << u"Harassment is any unwelcome"_s << u"4.2"_s;
    // A third level takes its parent's number as prefix, so the first item under 4.2 is 4.2.1.
    QTest::newRow("third level") << u"harassment"_s << u"It includes insults"_s << u"4.2.1"_s;
    QTest::newRow("third level, second item") << u"harassment"_s << u"It includes making"_s << u"4.3.2"_s;
    // The outer count goes on after an inner list has ended: 4.3.2 is followed by 4.4.
    QTest::newRow("after a nested list") << u"harassment"_s << u"Bullying / Ragging"_s << u"4.4"_s;
    QTest::newRow("formal resolution") << u"harassment"_s << u"Formal Resolution:"_s << u"6.2"_s;
    QTest::newRow("last inquiry step") << u"harassment"_s << u"Records of the inquiry"_s << u"7.11"_s;
}

void TstPolicyText::numbering()
{
    QFETCH(QString, policy);
    QFETCH(QString, item);
    QFETCH(QString, marker);

    const QString html = PolicyPage::fillPlaceholders(textOf(policy), std::nullopt);
    const QStringList lines = renderedLines(html, PolicyPage::styleOptions(1280, 0.4));
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(item); });
    const qsizetype at = found == lines.end() ? -1 : found - lines.begin();
    // Zero is refused as well as -1: the mark is read from the line before the item, and the first
    // line has none before it.
    QVERIFY2(at > 0, qPrintable(item));
    QCOMPARE(lines.at(at - 1), marker);
    // The sections carry their numbers in their headings only.
    QVERIFY(lines.contains(u"1.0 PREFACE"_s) == (policy == u"harassment"));
    // A bare "1." would mean that the list around the sections printed a mark in addition to the
    // number in the heading.
    QVERIFY(!lines.contains(u"1."_s));
}

void TstPolicyText::textSizes_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QStringList>("sizes"); // h1, h3, p, small

    QTest::newRow("wide") << 1280.0 << 1.0 << QStringList { u"46px"_s, u"42px"_s, u"32px"_s, u"14px"_s };
    // The limit belongs to the wide side: 600 still gets the large sizes, and 599 in the next row
    // gets the small ones.
    QTest::newRow("600 is wide") << 600.0 << 1.0 << QStringList { u"46px"_s, u"42px"_s, u"32px"_s, u"14px"_s };
    QTest::newRow("narrow") << 599.0 << 1.0 << QStringList { u"40px"_s, u"36px"_s, u"24px"_s, u"12px"_s };
    // The small print would be 6 pixels: it is held at the readable minimum.
    QTest::newRow("the app's text scale")
        << 1280.0 << 0.4 << QStringList { u"18px"_s, u"17px"_s, u"13px"_s, u"11px"_s };
}

void TstPolicyText::textSizes()
{
    QFETCH(double, width);
    QFETCH(double, scale);
    QFETCH(QStringList, sizes);

    const QString out
        = platform::HtmlPrepass::process(u"<h1>Title</h1><h3>Section</h3><p>Text</p><p><small>fine print</small></p>"_s,
            PolicyPage::styleOptions(width, scale));
    // The first group is a block's size and the second that of a span opening directly inside it.
    // Taking both in one match keeps the small print to a single entry, so the four blocks give
    // four sizes and not five.
    static const QRegularExpression size(u"font-size:(\\d+px)[^>]*>(?:<span style=\"font-size:(\\d+px))?"_s);
    QStringList found;
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // The inner size wins, because it is the one the text is drawn with.
        found << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
    }
    QCOMPARE(found, sizes);
}

void TstPolicyText::pageFollowsTheWindowWidth()
{
    // 590 is below the limit of 600, so the page starts with the narrow paragraph size of 24.
    // Scaled by 0.4 that is 9.6, which is why the expected value goes through legibleSize().
    policies::setWindowSize(QSize(590, 620));
    m_nav->pushNamed(u"/codeOfConduct"_s);
    auto* view = m_nav->currentRoute()->widget()->findChild<platform::RichHtmlView*>(u"policyText"_s);
    QVERIFY(view);
    QCOMPARE(view->prepassOptions().defaultFontSize, platform::TextStyle::legibleSize(24 * 0.4));
    policies::setWindowSize(kWindow);
    // The signal is sent by hand after the size was changed. The same view pointer is read before
    // and after, so the page has to take the new options in place and not by being rebuilt.
    Q_EMIT platform::ScreenMetrics::instance()->changed();
    // 32 * 0.4 is 12.8; the option keeps the fraction that the written font sizes round away.
    QCOMPARE(view->prepassOptions().defaultFontSize, 32 * 0.4);
    QVERIFY(view->toPlainText().contains(u"Velmora"_s));
}

void TstPolicyText::homeAndEndMoveThePage_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("focus"); // what has the keyboard focus on the page
    QTest::newRow("code of conduct, the page itself") << u"/codeOfConduct"_s << u"policyScroll"_s;
    QTest::newRow("code of conduct, the text") << u"/codeOfConduct"_s << u"policyText"_s;
    QTest::newRow("harassment policy, Decline") << u"/harassmentPolicy"_s << u"declineButton"_s;
    QTest::newRow("harassment policy, the tick box") << u"/harassmentPolicy"_s << u"checkBoxIndicator"_s;
}

void TstPolicyText::homeAndEndMoveThePage()
{
    QFETCH(QString, route);
    QFETCH(QString, focus);
    m_nav->pushNamed(route);
    QWidget* page = m_nav->currentRoute()->widget();
    QScrollBar* bar = page->findChild<QScrollArea*>(u"policyScroll"_s)->verticalScrollBar();
    // The range is zero until the page is laid out. With maximum and minimum equal, the
    // comparisons below would hold without any scrolling.
    QTRY_VERIFY(bar->maximum() > 0);
    auto* target = page->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    // The key goes to the focused child and not to the scroll area, so this also shows that
    // neither the text nor a button keeps End and Home for itself.
    QTest::keyClick(target, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(target, Qt::Key_Home);
    QCOMPARE(bar->value(), bar->minimum());
}

void TstPolicyText::dialogDropsUnknownTags()
{
    // Both the unknown tags and what they enclose must go, which joins "Keep " and "this." into
    // "Keep this.". The returned task is not awaited: the overlay is looked up right after the
    // call, so the dialog must be up by then.
    HtmlDialogWidget::show(m_nav->currentRoute()->widget(),
        u"<p>Keep <school_name>Velmora</school_name>this.</p><notice>Not shown</notice>"
        "<ol><li>First</li><li>Second</li></ol>"_s);
    DialogOverlay* overlay = overlayOf(*m_nav);
    QVERIFY(overlay);
    auto* dialog = qobject_cast<HtmlDialogWidget*>(overlay->dialog());
    QVERIFY(dialog);
    const QString shown = dialog->view()->toPlainText();
    QVERIFY2(shown.contains(u"Keep this."_s), qPrintable(shown));
    QVERIFY(!shown.contains(u"Velmora"_s));
    QVERIFY(!shown.contains(u"Not shown"_s));
    QVERIFY(shown.contains(u"First"_s) && shown.contains(u"Second"_s));
    QVERIFY(!shown.contains(u"1."_s)); // lists without marks
    // 30-pixel text under the app's text scale.
    QCOMPARE(dialog->view()->prepassOptions().defaultFontSize, 30 * 0.4);

    // The built-in texts, as stored: the school's name, short name and logo do not appear.
    overlay->dismiss();
    // dismiss() has to take the route off at once, since the next dialog is opened on whatever
    // route is then on top. From here the overlay is looked up again and the old pointer is not
    // used.
    QCOMPARE(m_nav->routeNames(), QStringList { u"/profile"_s });
    HtmlDialogWidget::show(m_nav->currentRoute()->widget(), PolicyTexts::codeOfConduct());
    dialog = qobject_cast<HtmlDialogWidget*>(overlayOf(*m_nav)->dialog());
    const QString policy = dialog->view()->toPlainText();
    QVERIFY(policy.contains(u"Misconduct"_s));
    QVERIFY(!policy.contains(u"Velmora"_s));
    // The policy page numbers these same items "01.", "02." and so on; in the dialog they carry no
    // mark.
    QVERIFY(!policy.contains(u"01."_s));
    // It fills the window but for the dialog's insets.
    QCOMPARE(dialog->size(), QSize(kWindow.width() - 80, kWindow.height() - 48));
}

void TstPolicyText::dialogCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close cross") << u"cross"_s;
    QTest::newRow("tap outside") << u"barrier"_s;
    QTest::newRow("Escape") << u"escape"_s;
}

void TstPolicyText::dialogCloses()
{
    QFETCH(QString, how);
    bool done = false;
    // The coroutine takes its values as parameters, which are copied into its frame, and not as
    // captures, which would live in the lambda object. `done` must outlive the coroutine that
    // writes to it.
    auto open = [](const QWidget* context, bool* finished) -> QCoro::Task<> {
        co_await HtmlDialogWidget::show(context, PolicyTexts::harassmentPolicy());
        *finished = true;
    };
    QCoro::Task<> shown = open(m_nav->currentRoute()->widget(), &done);
    DialogOverlay* overlay = overlayOf(*m_nav);
    QVERIFY(overlay);
    auto* dialog = qobject_cast<HtmlDialogWidget*>(overlay->dialog());
    QVERIFY(dialog->closeButton()->isVisible());
    // The cross sits over the dialog's top-right corner.
    QVERIFY(dialog->closeButton()->geometry().right() >= dialog->width() - 8);
    QVERIFY(dialog->closeButton()->geometry().top() <= 8);
    if (how == u"cross")
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    else if (how == u"barrier")
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
    else
        QTest::keyClick(overlay, Qt::Key_Escape);
    // The awaiting coroutine may resume a little later than the click, hence the wait. It shows
    // that show() finishes for each of the three ways to close.
    QTRY_VERIFY(done);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/profile"_s });
}

void TstPolicyText::settingsPage()
{
    m_nav->pushNamed(u"/settingsPage"_s);
    QWidget* page = m_nav->currentRoute()->widget();
    QCOMPARE(page->objectName(), u"settingsPage"_s);
    auto* version = page->findChild<QLabel*>(u"versionLabel"_s);
    // The label appears once the version has been read; only then is it meaningful to ask that the
    // spinner be hidden.
    QTRY_VERIFY(version->isVisible());
    QCOMPARE(version->text(), u"Version-"_s + BuildSettings::versionName());
    QVERIFY(!page->findChild<QWidget*>(u"versionSpinner"_s)->isVisible());
    auto* logout = page->findChild<ProfileMenuWidget*>(u"logoutRow"_s);
    QVERIFY(logout);
    QCOMPARE(logout->title(), u"Logout"_s);
    QVERIFY(!logout->showsArrow());

    QTest::mouseClick(logout, Qt::LeftButton);
    QCOMPARE(m_nav->currentRouteName(), u"logoutDialog"_s);
    QTest::keyClick(overlayOf(*m_nav), Qt::Key_Escape);
    // Escape takes away only the question: the settings page is still on the stack, so `page`
    // stays usable below.
    QCOMPARE(m_nav->routeNames(), (QStringList { u"/profile"_s, u"/settingsPage"_s }));

    // The app bar's back arrow closes the page.
    auto* bar = page->findChild<GlobalAppBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->title(), u"Settings"_s);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/profile"_s });
}

void TstPolicyText::appVersionText_data()
{
    QTest::addColumn<QString>("versionName");
    QTest::addColumn<QString>("text");
    QTest::newRow("recorded") << u"2.7.5"_s << u"2.7.5"_s;
    QTest::newRow("none recorded") << QString() << u"Error: the build records no version name"_s;
    // Blanks alone count as no version, just like the null string in the row before.
    QTest::newRow("blank") << u"  "_s << u"Error: the build records no version name"_s;
}

void TstPolicyText::appVersionText()
{
    QFETCH(QString, versionName);
    QFETCH(QString, text);
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it.
    QCOMPARE(::appVersionText(versionName), text);
    // This does not depend on the row. It ties the awaited version to the one in the build
    // settings.
    QCOMPARE(QCoro::waitFor(getAppVersion()), BuildSettings::versionName());
}

QTEST_MAIN(TstPolicyText)
#include "tst_policy_text.moc"
