/*
 * Runs the dashboard against a local demo backend. signIn posts the login form over HTTP, and its
 * JSON record then drives the window, whose popups, providers and drawer are compared with the
 * demo data; the second test repeats data requests with a made-up token and expects refusals.
 * initTestCase has to come first, since it starts the stub server and exports its address. Both
 * tests send their own requests through request, which blocks until the body has arrived.
 */
#include <QHttpMultiPart>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <QCoroNetworkReply>

#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/update_provider.h"
#include "build_settings.h"
#include "demo_backend.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"
#include "shell_support.h"

using namespace Qt::StringLiterals;

namespace {

// Owns the reply, so it is deleted once its body has been read. The error state is not looked at:
// a refused request still yields the body that came with it.
QCoro::Task<QByteArray> bodyOf(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    co_await reply.get();
    co_return reply->readAll();
}

}

// The demo backend serves what the dashboard loads at its start, to the demo student only.
class TstDemoShell final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dashboardOfTheDemoStudent();
    void nothingWithoutTheIssuedToken();

private:
    // Signs the demo student in through the login script; the login record with its token.
    QJsonObject signIn();
    // A null form makes this a GET; otherwise it is a POST, and the form passes into the reply's
    // ownership.
    QByteArray request(QNetworkRequest request, QHttpMultiPart* form);

    std::unique_ptr<DemoBackend> m_backend;
    shell::ShellFixture m_shell;
    QNetworkAccessManager m_nam;
};

void TstDemoShell::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    // A port of 0 means the stub does not listen. A failed check in initTestCase keeps QtTest from
    // running the test functions.
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

QByteArray TstDemoShell::request(QNetworkRequest request, QHttpMultiPart* form)
{
    // HTTP Basic credentials, sent with GET and POST alike: user "a" with password "b" would give
    // "Basic YTpi".
    request.setRawHeader("Authorization",
        "Basic " + (BuildSettings::API_USER() + u':' + BuildSettings::API_PASSWORD()).toUtf8().toBase64());
    QNetworkReply* reply = form ? m_nam.post(request, form) : m_nam.get(request);
    // The multipart body must outlive the upload. As a child of the reply it is freed together
    // with it in bodyOf.
    if (form)
        form->setParent(reply);
    return QCoro::waitFor(bodyOf(reply));
}

// A body that is not a JSON object gives an empty object here, so a failed login shows up as an
// empty token in the caller.
QJsonObject TstDemoShell::signIn()
{
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QList<std::pair<QString, QString>> fields { { u"what_data"_s, u"login_user_std"_s },
        { u"username"_s, QString::fromLatin1(DemoBackend::demoEmail) },
        { u"raw_pass"_s, QString::fromLatin1(DemoBackend::demoPassword) } };
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        // For the field "username" the header reads: form-data; name="username".
        part.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"%1\""_s.arg(name).toUtf8());
        part.setBody(value.toUtf8());
        form->append(part);
    }
    const QByteArray body = request(QNetworkRequest(QUrl(m_backend->stub().apiBase() + u"/std_login_api.php"_s)), form);
    return QJsonDocument::fromJson(body).object();
}

void TstDemoShell::dashboardOfTheDemoStudent()
{
    const QJsonObject login = signIn();
    QVERIFY(!login.value(u"token"_s).toString().isEmpty());
    // Providers are renewed before the sign-in, so the counts below come from this login and not
    // from earlier state.
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn(login);
    // With the tutorial marked as shown, no coach mark should cover the dashboard once the popups
    // are closed.
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);

    DashboardPage* page = m_shell.openDashboard(QSize(1280, 720));
    QVERIFY(page);
    // The demo's popups, the form first, each closed as it comes; the run then ends.
    QStringList popups;
    // Each turn waits for a popup or for the end of the run. Three popups make three turns; the
    // fourth wait returns with no dialog and the loop stops. A wait of ten seconds without either
    // also ends it.
    while (QTest::qWaitFor([this, page] { return m_shell.popupDialog() || page->popupRunsEnded() > 0; }, 10000)
        && m_shell.popupDialog()) {
        popups << m_shell.popupDialog()->popup().title();
        QVERIFY(m_shell.closePopup());
    }
    // Tells a finished run from a timed-out wait, after which the count would still be 0.
    QCOMPARE(page->popupRunsEnded(), 1);
    QCOMPARE(popups, (QStringList { u"Semester feedback"_s, u"Welcome back"_s, u"Orientation week"_s }));
    platform::ProviderRegistry& registry = AppProvider::registry();
    QCOMPARE(registry.of<NotificationProvider>().unreadCount(), 2);
    QCOMPARE(page->appBar()->badge()->text(), u"2"_s);
    QCOMPARE(registry.of<UpdateProvider>().noticeboards().size(), 2);
    QCOMPARE(registry.of<CoursesModelProvider>().subjectsList().size(), 8);
    QVERIFY(registry.of<DashboardProvider>().dashboardModel().has_value());
    QVERIFY(registry.of<DashboardProvider>().userinfo().has_value());

    page->openDrawer();
    QCOMPARE(page->drawer()->findChild<QLabel*>(u"drawerName"_s)->text(), u"Amara Okafor"_s);
    QCOMPARE(
        page->drawer()->findChild<QLabel*>(u"drawerStudentCode"_s)->text(), login.value(u"student_id"_s).toString());
    auto* avatar = page->drawer()->findChild<platform::NetworkImage*>(u"drawerAvatar"_s);
    // The picture arrives asynchronously, so its state is polled, while the labels above are read
    // at once.
    QTRY_COMPARE(avatar->state(), platform::NetworkImage::State::Loaded);
    m_shell.closeWindow();
}

// The student id is the right one and the Basic credentials are sent as usual, so the token
// "guessed" is what has to cause the refusal.
void TstDemoShell::nothingWithoutTheIssuedToken()
{
    const QString studentId = signIn().value(u"student_id"_s).toString();
    for (const QString& whatData : { u"userinfo"_s, u"notification"_s, u"noticeboards_career_get"_s,
             u"std_subject_attendance_api"_s, u"std_subjects_api"_s, u"std_timetable_api"_s }) {
        QUrl url(m_backend->stub().apiBase() + u"/vle_apis.php"_s);
        url.setQuery(u"what_data=%1&student_id=%2&auth_token=guessed"_s.arg(whatData, studentId));
        const QJsonObject reply = QJsonDocument::fromJson(request(QNetworkRequest(url), nullptr)).object();
        // The 401 is read from the JSON body, not from the HTTP status. A missing "status" would
        // read as 0 and fail.
        QCOMPARE(reply.value(u"status"_s).toInt(), 401);
        QCOMPARE(reply.size(), 2); // status and message, nothing of the student's
    }
}

QTEST_MAIN(TstDemoShell)
#include "tst_demo_shell.moc"
