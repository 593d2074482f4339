/*
 * Opens the profile page over a backend stub and checks what it shows and where its rows lead. The
 * identity lines and the photo come from the shared DashboardProvider, so loadUserinfo has to fill
 * it before openProfile is called. The support tests set their contacts through environment
 * variables and read the opened addresses back from a UrlLauncherTestDouble. One fixture, started
 * once, serves all tests; init signs in anew for each and cleanup closes what was opened.
 */
#include <QImage>
#include <QLabel>
#include <QTest>

#include "app/constants/policy_texts.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/settings_provider.h"
#include "build_settings.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/screens/dashboard/pages/profile/profile_menu_widget.h"
#include "presentation/screens/dashboard/pages/profile/support_center_dialog.h"
#include "presentation/screens/dashboard/pages/settings/html_dialog_widget.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "profile_support.h"
#include "scoped_env.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a student's record from four fixed fields and lays extra over them: a key that exists is
// replaced, a new one is added. userinfo({}) therefore has no "email" key at all, while an extra
// with "email" set to "" has an empty one, and the page treats these two differently.
QJsonObject userinfo(const QJsonObject& extra)
{
    QJsonObject info {
        { u"student_id"_s, u"10452"_s },
        { u"name"_s, u"Amara Okafor"_s },
        { u"programme_name"_s, u"BS Computer Science"_s },
        { u"school_name"_s, u"Velmora College"_s },
    };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        info.insert(it.key(), it.value());
    return info;
}

// Writes each label as objectName=text, for example "profileSchool=Velmora College", so that one
// list comparison checks which lines exist, their order and their texts.
QStringList texts(const QList<QLabel*>& labels)
{
    QStringList out;
    for (const QLabel* l : labels)
        out << l->objectName() + u'=' + l->text();
    return out;
}

}

// The profile page offscreen: its identity lines and photo from what the dashboard provider holds,
// its menu, the policy dialogs, and the support contacts with the addresses they open.
class TstProfile final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void identityLines_data();
    void identityLines();
    void photo_data();
    void photo();
    void menu();
    void policyDialogs();
    void codeOfConductHasTheOutlinedIcon();

    void supportAddresses_data();
    void supportAddresses();
    void supportContacts();
    void supportOpensThroughTheLauncher();
    void supportRowsOnlyForContactsWithAValue_data();
    void supportRowsOnlyForContactsWithAValue();
    void supportRefusals_data();
    void supportRefusals();
    void supportRefusalAfterThePageHasGone();

private:
    void loadUserinfo(const QJsonObject& info);

    profile::ProfileFixture m_fx;
};

void TstProfile::initTestCase()
{
    AppFonts::load(AppAssets::root());
    platform::Navigator::setAnimationsEnabled(false);
    m_fx.start();
}

void TstProfile::init()
{
    m_fx.signIn();
}

void TstProfile::cleanup()
{
    m_fx.close();
}

// Scripts the stub's userinfo answer and blocks until the provider has fetched it, so a page
// opened afterwards finds the record in place. It relies on the sign-in done by init.
void TstProfile::loadUserinfo(const QJsonObject& info)
{
    m_fx.shell.stub.script(u"vle_apis.php"_s, u"userinfo"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"userinfo"_s, info } }));
    QCoro::waitFor(platform::ProviderRegistry::global().of<DashboardProvider>().getProfileData());
}

// Each row says whether a userinfo answer is fetched, what it holds, and the exact lines the page
// must then show, from top to bottom.
void TstProfile::identityLines_data()
{
    QTest::addColumn<bool>("withUserinfo");
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<QStringList>("lines");

    const QStringList rest { u"profileStudentId=10452"_s, u"profileProgramme=BS Computer Science"_s,
        u"profileSchool=Velmora College"_s };
    // Without a userinfo answer only the name and the student code saved at sign-in are known. The
    // code's line does not appear in the other rows.
    QTest::newRow("stored profile only") << false << QJsonObject()
                                         << QStringList { u"profileName=Amara Okafor"_s,
                                                u"profileStudentCode=KVR-2024-2526"_s };
    QTest::newRow("with e-mail") << true << userinfo({ { u"email"_s, u"amara@velmora.example"_s } })
                                 << QStringList { u"profileName=Amara Okafor"_s,
                                        u"profileEmail=amara@velmora.example"_s }
            + rest;
    // An e-mail that is present but empty drops its line, whereas a missing key, as in the next
    // row, keeps the line with no text.
    QTest::newRow("e-mail empty: no line")
        << true << userinfo({ { u"email"_s, u""_s } }) << QStringList { u"profileName=Amara Okafor"_s } + rest;
    QTest::newRow("e-mail absent: an empty line")
        << true << userinfo({}) << QStringList { u"profileName=Amara Okafor"_s, u"profileEmail="_s } + rest;
    // Fields missing from the answer leave empty lines in their usual places.
    QTest::newRow("nothing but the id") << true << QJsonObject { { u"student_id"_s, u"10452"_s } }
                                        << QStringList { u"profileName="_s, u"profileEmail="_s,
                                               u"profileStudentId=10452"_s, u"profileProgramme="_s,
                                               u"profileSchool="_s };
}

void TstProfile::identityLines()
{
    QFETCH(bool, withUserinfo);
    QFETCH(QJsonObject, info);
    QFETCH(QStringList, lines);
    auto& dashboard = platform::ProviderRegistry::global().of<DashboardProvider>();
    // Loads the profile saved at sign-in, which is the only source for the row without userinfo.
    QCoro::waitFor(dashboard.getUserSavedData());
    if (withUserinfo)
        loadUserinfo(info);
    // Checks the premise of the row: without userinfo, none may be left over from the row before.
    QCOMPARE(dashboard.userinfo().has_value(), withUserinfo);
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    QCOMPARE(texts(page->identityLines()), lines);
    // The name is the heading only with the student's details.
    const QLabel* name = page->identityLines().first();
    // Primary colour with the fetched record, plain black with the saved profile only.
    QCOMPARE(name->palette().color(QPalette::WindowText), withUserinfo ? AppColors::primaryColor : QColor(Qt::black));
}

void TstProfile::photo_data()
{
    QTest::addColumn<QString>("image"); // path on the stub, or a whole address
    QTest::addColumn<bool>("loads");

    // The failing rows below break at different points: a file that is no picture, a missing file,
    // and no address at all. All of them must end with the same fallback.
    QTest::newRow("a picture") << u"/images/avatar.png"_s << true;
    QTest::newRow("not a picture") << u"/images/broken.png"_s << false;
    QTest::newRow("missing") << u"/images/none.png"_s << false;
    QTest::newRow("empty address") << QString() << false;
}

void TstProfile::photo()
{
    QFETCH(QString, image);
    QFETCH(bool, loads);
    // Rows hold paths only, so the stub's origin is put in front here. An empty image stays empty
    // and does not turn into the bare origin, which would be an address to fetch.
    loadUserinfo(userinfo({ { u"image"_s, image.isEmpty() ? QString() : m_fx.shell.stub.origin() + image } }));
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    platform::NetworkImage* photo = page->photo();
    QCOMPARE(photo->size(), QSize(150, 150));
    QCOMPARE(photo->clip(), platform::NetworkImage::Clip::Circle);
    const auto expected = loads ? platform::NetworkImage::State::Loaded : platform::NetworkImage::State::Failed;
    // The picture arrives asynchronously, so the placeholder below can be judged only once the
    // state is final.
    QTRY_COMPARE_WITH_TIMEOUT(photo->state(), expected, 10000);
    // There is no placeholder over a loaded picture; after a failure it is the thumbnail drawing.
    QWidget* shown = photo->currentPlaceholderWidget();
    if (loads) {
        QVERIFY(!shown);
    } else {
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), u"profilePhotoFallback"_s);
        QVERIFY(qobject_cast<platform::SvgPicture*>(shown)->file().endsWith(u"assets/svgs/profile_thumbnail.svg"_s));
    }
}

void TstProfile::menu()
{
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    QStringList titles;
    // Adds " >" to the title of a row with an arrow, so that a single list covers titles, order
    // and arrows. Logout is the one row without it.
    for (const ProfileMenuWidget* row : page->menuRows())
        titles << row->title() + (row->showsArrow() ? u" >"_s : QString());
    QCOMPARE(titles,
        QStringList({ u"Settings >"_s, u"E-Card >"_s, u"Change password >"_s, u"Harassment Policy >"_s,
            u"Student Code of Conduct >"_s, u"Support Center >"_s, u"Logout"_s }));

    QTest::mouseClick(m_fx.find<ProfileMenuWidget>(u"settingsRow"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SettingsPage*>(m_fx.top()), 5000);
    m_fx.shell.nav->pop();
    // The logout row is clicked only when the profile page is on top again after the pop.
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.top() == page, 5000);

    QTest::mouseClick(m_fx.find<ProfileMenuWidget>(u"logoutRow"_s), Qt::LeftButton);
    // The click on Logout leads to a dialog first; the test goes no further, and cleanup closes
    // what is open.
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.find<QWidget>(u"logoutDialog"_s), 5000);
}

void TstProfile::policyDialogs()
{
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    // Pairs each row's object name with the full text its dialog must show.
    const QList<QPair<QString, QString>> rows { { u"harassmentPolicyRow"_s, PolicyTexts::harassmentPolicy() },
        { u"codeOfConductRow"_s, PolicyTexts::codeOfConduct() } };
    for (const auto& [name, text] : rows) {
        QTest::mouseClick(m_fx.find<ProfileMenuWidget>(name), Qt::LeftButton);
        HtmlDialogWidget* dialog = nullptr;
        // Looks the dialog up by its type, as it is given no name here, and falls back to a search
        // of the window's widget tree. The pointer is set anew at each poll.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_fx.find<HtmlDialogWidget>(QString())) != nullptr
                || (dialog = m_fx.shell.window->findChild<HtmlDialogWidget*>()) != nullptr,
            5000);
        QCOMPARE(dialog->htmlContent(), text);
        // The dialog must be destroyed before the next round, because the lookup by type could
        // otherwise return the old one with the wrong text.
        QPointer<HtmlDialogWidget> open(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!open, 5000);
        QCOMPARE(m_fx.top(), page);
    }
}

void TstProfile::codeOfConductHasTheOutlinedIcon()
{
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    // The white of the icon in its circle: the outline leaves the circle's blue inside the shield.
    const auto whiteInIcon = [this](const QString& row) {
        auto* widget = m_fx.find<ProfileMenuWidget>(row);
        const QImage image = screen::widgetImage(*widget);
        // A square of 24 pixels, starting at x 29 and centred on the row's height; in a row 60
        // high it spans y 18 to 41. QRect's right() and bottom() still belong to the rectangle,
        // hence the <= in the loops.
        const QRect box(16 + 13, widget->height() / 2 - 12, 24, 24);
        // Pixels with a grey value above 200 count as white, so the circle's blue and the darker
        // part of smoothed edges are left out.
        int white = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                white += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return white;
    };
    // The harassment policy's filled icon is the yardstick, measured in the same way, so no fixed
    // pixel count for the outline is needed.
    const int filled = whiteInIcon(u"harassmentPolicyRow"_s);
    const int outlined = whiteInIcon(u"codeOfConductRow"_s);
    // A circle without any icon would count 0 and pass the ratio below, so a lower bound comes
    // first.
    QVERIFY2(outlined > 40, qPrintable(QString::number(outlined))); // an icon is drawn at all
    // The outline must have less than three quarters of the filled icon's white: against 200
    // filled pixels, at most 149.
    QVERIFY2(outlined < filled * 3 / 4, qPrintable(u"%1 against %2"_s.arg(outlined).arg(filled)));
}

// Each row gives the kind of contact, the value as configured and the encoded address expected
// from it.
void TstProfile::supportAddresses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("address"); // empty: none

    // The plus, the spaces and the hyphen go, which leaves 923001234567 for the path.
    QTest::newRow("chat: digits only") << u"whatsapp"_s << u"+92 300-123 4567"_s << u"https://wa.me/923001234567"_s;
    QTest::newRow("chat: a query stays out") << u"whatsapp"_s << u"0300?text=hi#x"_s << u"https://wa.me/0300"_s;
    QTest::newRow("chat: no digits") << u"whatsapp"_s << u"none"_s << QString();
    QTest::newRow("mail") << u"mail"_s << u"help@velmora.example"_s << u"mailto:help@velmora.example"_s;
    // The question mark is encoded as %3F, so "body=y" remains part of the recipient and does not
    // become a mail header field.
    QTest::newRow("mail: a query stays in the path") << u"mail"_s << u"x?body=y"_s << u"mailto:x%3Fbody=y"_s;
    QTest::newRow("mail: another scheme stays in the path")
        << u"mail"_s << u"javascript:alert(1)"_s << u"mailto:javascript:alert(1)"_s;
    QTest::newRow("mail: empty") << u"mail"_s << QString() << QString();
    // For a phone number the spaces are encoded and not removed, and the leading plus is kept,
    // unlike in the chat address.
    QTest::newRow("phone") << u"phone"_s << u"+44 20 7946 0460"_s << u"tel:+44%2020%207946%200460"_s;
    QTest::newRow("phone: a fragment stays in the path") << u"phone"_s << u"123#456"_s << u"tel:123%23456"_s;
}

void TstProfile::supportAddresses()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, address);
    // Any kind other than "whatsapp" and "mail" is taken as a phone number.
    const QUrl url = kind == u"whatsapp"_s
        ? SupportAddress::whatsapp(value, QUrl(u"https://wa.me/"_s))
        : (kind == u"mail"_s ? SupportAddress::mail(value) : SupportAddress::phone(value));
    // An empty expected address stands for an invalid QUrl, which is how SupportAddress says that
    // there is nothing to open.
    QCOMPARE(url.isValid(), !address.isEmpty());
    if (address.isEmpty())
        return;
    // Compares the encoded form, since that shows whether a character such as ? was escaped as %3F
    // or left as a delimiter.
    QCOMPARE(QString::fromUtf8(url.toEncoded()), address);
    QCOMPARE(url.scheme(), kind == u"whatsapp"_s ? u"https"_s : (kind == u"mail"_s ? u"mailto"_s : u"tel"_s));
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
    // A click-to-chat base that is not https opens nothing.
    QVERIFY(!SupportAddress::whatsapp(u"123"_s, QUrl(u"http://wa.me/"_s)).isValid());
    QVERIFY(!SupportAddress::whatsapp(u"123"_s, QUrl(u"javascript:alert(1)//"_s)).isValid());
}

void TstProfile::supportContacts()
{
    ScopedEnv whatsapp("VELMORA_SUPPORT_WHATSAPP", "+44 7700 900460");
    ScopedEnv email("VELMORA_SUPPORT_EMAIL", "fallback@velmora.example");
    ScopedEnv phone("VELMORA_SUPPORT_PHONE", "+44 20 0000 0000");
    // Before the settings are fetched: the build's.
    SupportContacts before = SupportContacts::current();
    QCOMPARE(QStringList({ before.whatsappNumber, before.email, before.phone }),
        QStringList({ u"+44 7700 900460"_s, u"fallback@velmora.example"_s, u"+44 20 0000 0000"_s }));
    // The backend's where it named them; the fallback for the one it did not.
    auto& settings = platform::ProviderRegistry::global().of<SettingsProvider>();
    // Contacts come as a list of entries whose "name" says which one it is and whose "key1" holds
    // the value. The chat entry's name is "whatsapps", in the plural, and there is no phone entry
    // here.
    QVERIFY(settings.extractKeys(QJsonObject { { u"contact_information"_s,
        QJsonArray { QJsonObject { { u"name"_s, u"whatsapps"_s }, { u"key1"_s, u"+92 300-123 4567"_s } },
            QJsonObject { { u"name"_s, u"email"_s }, { u"key1"_s, u"support@velmora.example"_s } } } } }));
    // Has to be asked for again, as before was filled ahead of the settings and does not follow
    // them.
    const SupportContacts after = SupportContacts::current();
    QCOMPARE(QStringList({ after.whatsappNumber, after.email, after.phone }),
        QStringList({ u"+92 300-123 4567"_s, u"support@velmora.example"_s, u"+44 20 0000 0000"_s }));
    // A logout's reset brings the fallbacks back.
    settings.reset();
    QCOMPARE(SupportContacts::current().email, u"fallback@velmora.example"_s);
}

void TstProfile::supportOpensThroughTheLauncher()
{
    ScopedEnv base("VELMORA_WHATSAPP_BASE_URL", "https://wa.me/");
    ScopedEnv whatsapp("VELMORA_SUPPORT_WHATSAPP", "+92 300-123 4567");
    // An address with a question mark, to follow the escaping through the dialog and up to the
    // launcher.
    ScopedEnv email("VELMORA_SUPPORT_EMAIL", "x?body=y");
    ScopedEnv phone("VELMORA_SUPPORT_PHONE", "+44 20 7946 0460");
    // Set up before the clicks, so that the addresses land in its list and can be compared below.
    platform::UrlLauncherTestDouble launcher;
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    QTest::mouseClick(m_fx.find<ProfileMenuWidget>(u"supportRow"_s), Qt::LeftButton);
    SupportCenterDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_fx.find<SupportCenterDialog>(u"supportCenterDialog"_s)) != nullptr, 5000);
    QCOMPARE(m_fx.find<QLabel>(u"supportHeading"_s)->text(), u"Contact Information"_s);
    // The row shows the number as configured, with plus and spaces; only the opened address is
    // reduced to digits.
    QCOMPARE(m_fx.find<QLabel>(u"supportWhatsappText"_s)->text(), u"+92 300-123 4567"_s);
    QCOMPARE(m_fx.find<QLabel>(u"supportEmailText"_s)->text(), u"x?body=y"_s);
    QVERIFY(m_fx.find<QLabel>(u"supportEmailText"_s)->font().underline());
    for (const QString& row : { u"supportWhatsapp"_s, u"supportEmail"_s, u"supportPhone"_s })
        QTest::mouseClick(m_fx.find<QPushButton>(row), Qt::LeftButton);
    // The list holds the launches in the order of the clicks. fromEncoded is used so that %3F and
    // %20 are read as escapes that are already in place.
    QCOMPARE(launcher.launched(),
        QList<QUrl>({ QUrl(u"https://wa.me/923001234567"_s), QUrl::fromEncoded("mailto:x%3Fbody=y"),
            QUrl::fromEncoded("tel:+44%2020%207946%200460") }));
    // Decoded again, the path gives back the configured value whole.
    QCOMPARE(launcher.launched().at(1).path(), u"x?body=y"_s);
    // A snack bar appears only for a contact that could not be opened, and here all three were.
    QVERIFY(!platform::SnackBar::current(page));
    // The close mark closes it.
    QPointer<SupportCenterDialog> open(dialog);
    QTest::mouseClick(m_fx.find<QPushButton>(u"alertDialogClose"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!open, 5000);
}

void TstProfile::supportRowsOnlyForContactsWithAValue_data()
{
    QTest::addColumn<QByteArray>("whatsapp");
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QByteArray>("phone");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("none: a line says so") << QByteArray() << QByteArray() << QByteArray() << QStringList();
    // Values made only of spaces are treated as missing, so they produce no row.
    QTest::newRow("blanks only count as none") << QByteArray("  ") << QByteArray(" ") << QByteArray() << QStringList();
    QTest::newRow("the e-mail address alone")
        << QByteArray() << QByteArray("help@velmora.example") << QByteArray() << QStringList { u"supportEmail"_s };
    QTest::newRow("chat and phone") << QByteArray("+92 300 1234567") << QByteArray() << QByteArray("+44 20 7946 0460")
                                    << QStringList { u"supportWhatsapp"_s, u"supportPhone"_s };
}

void TstProfile::supportRowsOnlyForContactsWithAValue()
{
    QFETCH(QByteArray, whatsapp);
    QFETCH(QByteArray, email);
    QFETCH(QByteArray, phone);
    QFETCH(QStringList, rows);
    ScopedEnv chat("VELMORA_SUPPORT_WHATSAPP", whatsapp);
    ScopedEnv mail("VELMORA_SUPPORT_EMAIL", email);
    ScopedEnv call("VELMORA_SUPPORT_PHONE", phone);
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    page->showSupportCenterDialog();
    SupportCenterDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = m_fx.find<SupportCenterDialog>(u"supportCenterDialog"_s)) != nullptr, 5000);
    QStringList shown;
    // Collects every button below the dialog, so one too many fails as well. The close mark is not
    // among them: with no contacts the expected list is empty.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        shown << button->objectName();
    QCOMPARE(shown, rows);
    auto* none = dialog->findChild<QLabel*>(u"supportNoContacts"_s);
    // The line saying that there are no contacts exists exactly when there is no row.
    QCOMPARE(none != nullptr, rows.isEmpty());
    if (none)
        QCOMPARE(none->text(), SupportCenterDialog::noContactsText);
}

// Each contact is refused in two ways: nothing can handle the address (canOpen false), or a
// handler exists but opening fails (canOpen true). The first three rows take the text from the
// dialog's constants, the last three spell it out.
void TstProfile::supportRefusals_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canOpen");

    QTest::newRow("chat, no handler") << u"supportWhatsapp"_s << SupportCenterDialog::whatsappFailedText << false;
    QTest::newRow("mail, no handler") << u"supportEmail"_s << SupportCenterDialog::mailFailedText << false;
    QTest::newRow("phone, no handler") << u"supportPhone"_s << SupportCenterDialog::phoneFailedText << false;
    QTest::newRow("chat, open fails") << u"supportWhatsapp"_s << u"Could not launch WhatsApp"_s << true;
    QTest::newRow("mail, open fails") << u"supportEmail"_s << u"Could not open email client"_s << true;
    QTest::newRow("phone, open fails") << u"supportPhone"_s << u"Could not place call"_s << true;
}

void TstProfile::supportRefusals()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(bool, canOpen);
    ScopedEnv whatsapp("VELMORA_SUPPORT_WHATSAPP", "+92 300 1234567");
    ScopedEnv email("VELMORA_SUPPORT_EMAIL", "help@velmora.example");
    ScopedEnv phone("VELMORA_SUPPORT_PHONE", "+44 20 7946 0460");
    platform::UrlLauncherTestDouble launcher;
    launcher.setCanOpen(canOpen);
    // Opening fails in every row, so canOpen alone decides at which of the two steps the refusal
    // happens.
    launcher.setOpenSucceeds(false);
    ProfilePage* page = m_fx.openProfile();
    QVERIFY(page);
    page->showSupportCenterDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.find<QPushButton>(row), 5000);
    QTest::mouseClick(m_fx.find<QPushButton>(row), Qt::LeftButton);
    // Read straight after the click, without a wait: the refusal is reported on the page before
    // the click returns.
    platform::SnackBar* bar = platform::SnackBar::current(page);
    QVERIFY(bar);
    QCOMPARE(bar->message(), text);
    QCOMPARE(bar->options().durationMs, 4000);
}

void TstProfile::supportRefusalAfterThePageHasGone()
{
    ScopedEnv phone("VELMORA_SUPPORT_PHONE", "+44 20 7946 0460");
    platform::UrlLauncherTestDouble launcher;
    launcher.setCanOpen(false);
    QVERIFY(m_fx.openProfile());
    QWidget* window = m_fx.shell.window.get();
    // The dialog's content outliving its page: nobody is left to tell.
    auto* page = new QWidget(window);
    // Lives on the stack and gets the page only to report to. Deleting the page must not delete
    // the dialog too, so it may not be the page's child.
    SupportCenterDialog orphan(SupportContacts::current(), page);
    delete page;
    // The launcher refuses, which would normally put a snack bar on the page. With the page
    // deleted the call has to end quietly and must not touch the old pointer.
    orphan.openPhone();
    QCOMPARE(launcher.launched().size(), 0);
    // Looks at the window, the deleted page's parent, in case the message was put there instead.
    QVERIFY(!platform::SnackBar::current(window));
}

QTEST_MAIN(TstProfile)
#include "tst_profile.moc"
