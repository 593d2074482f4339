#include <QLabel>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include "../dashboard_shell/shell_support.h"
#include "presentation/widgets/api_error_presenter.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "app/providers/notification_provider.h"
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"
#include "platform/ui/dialog_route.h"
#include "presentation/widgets/api_error_popup.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kWindow(1280, 720);
// The dashboard's start has come to its popups and nothing of it is still loading.
bool startIsOver(const DashboardPage* page)
{
    if (!page || page->popupRunsEnded() < 1)
        return false;
    platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
    const auto* d = registry.find<DashboardProvider>();
    const auto* h = registry.find<HomeProvider>();
    const auto* a = registry.find<AttendanceProvider>();
    const auto* c = registry.find<CoursesModelProvider>();
    return !(d && d->isLoading()) && !(h && h->isLoading()) && !(a && a->isLoading()) && !(c && c->isLoading());
}

}

// The transport as the dashboard's start uses it: its connections to the backend and what the
// student sees of its failures.
class TstTransport final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dashboardStartSharesOneTlsConnection();
    void offlineStartShowsOneConnectionPopup();

private:
    QList<platform::DialogOverlay*> popups() const;

    QTemporaryDir m_temp;
    std::optional<StubTlsIdentity> m_identity;
    shell::ShellFixture m_shell;
};

void TstTransport::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    QVERIFY(m_temp.isValid());
    m_identity = makeSelfSignedIdentity(m_temp.path());
    QVERIFY2(m_identity, "openssl could not make a test certificate");
}

void TstTransport::init()
{
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
    shell::ShellFixture::signIn();
    shell::ShellFixture::freshProviders();
}

void TstTransport::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(startIsOver(m_shell.dashboard()), 10000);
    m_shell.closeWindow();
    shell::ShellFixture::clearProviders();
}

void TstTransport::dashboardStartSharesOneTlsConnection()
{
    const TrustedCertificate trust(m_identity->certificate);

    BackendStub& stub = m_shell.stub;
    QVERIFY(stub.listenLocalHttp2(m_identity->certificate, m_identity->key) != 0);
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    m_shell.scriptDefaults();
    m_shell.answerByDefault(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
        StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"student_id"_s, u"10452"_s }, { u"popups"_s, QJsonArray {} } }));
    // Pictures come through the image loader's own client: the count is of the API's connections
    // (so the record has no picture popup either).
    m_shell.answerByDefault(u"vle_apis.php"_s, u"userinfo"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 },
            { u"userinfo"_s, QJsonObject { { u"student_id"_s, u"10452"_s }, { u"name"_s, u"Amara Okafor"_s } } } }));
    stub.clearRequests();

    QVERIFY(m_shell.openDashboard(kWindow));
    QTRY_VERIFY_WITH_TIMEOUT(startIsOver(m_shell.dashboard()), 10000);
    // Six requests of five providers, multiplexed over one connection: one handshake.
    QVERIFY(stub.requests().size() >= 6);
    QCOMPARE(stub.connectionCount(), 1);
}

QList<platform::DialogOverlay*> TstTransport::popups() const
{
    QList<platform::DialogOverlay*> shown;
    for (platform::DialogOverlay* p : m_shell.nav->findChildren<platform::DialogOverlay*>())
        if (apiErrorPopupCard(p) && p->isVisible() && m_shell.nav->routeOf(p))
            shown << p;
    return shown;
}

void TstTransport::offlineStartShowsOneConnectionPopup()
{
    // The app frame's side of the reports, as the program has it.
    ApiErrorPresenter presenter;
    qputenv("VELMORA_BASE_URL", (u"http://127.0.0.1:%1"_s.arg(closedLocalPort()) + BackendStub::apiFolder()).toUtf8());
    DashboardPage* page = m_shell.openDashboard(kWindow);
    QVERIFY(page);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(startIsOver(m_shell.dashboard()), 10000);

    // Five providers failed to load; one popup says so.
    QCOMPARE(popups().size(), 1);
    QCOMPARE(popups().first()->findChild<QLabel*>(u"alertDialogTitle"_s)->text(), u"No Internet Connection"_s);
    QVERIFY(screen::saveScreenshot(*popups().first(), u"dashboard_offline"_s));
    QTest::mouseClick(popups().first()->findChild<QPushButton*>(u"apiErrorPopupOk"_s), Qt::LeftButton);
    QVERIFY(popups().isEmpty());

    // Refresh fails the same way: one popup again, not one per load.
    QAbstractButton* refresh = page->findChild<DesktopAppBar*>()->refreshButton();
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_COMPARE(popups().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(startIsOver(m_shell.dashboard()), 10000);
    QCOMPARE(popups().size(), 1);
    QTest::mouseClick(popups().first()->findChild<QPushButton*>(u"apiErrorPopupOk"_s), Qt::LeftButton);
}

QTEST_MAIN(TstTransport)
#include "tst_transport.moc"
