#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <QCoroTask>
#include <QCoroTimer>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "platform/modules/module_loader.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/profile/profile_page.h"

using namespace Qt::StringLiterals;

// The e-card of the profile page against the demo backend (VELMORA_BASE_URL): signs the demo
// student in, shows the profile page and presses E-Card once. With a delay, the pointer comes to
// the E-Card row once the page is on screen and the row is pressed that many milliseconds later (a
// student's pointer rests on a row a moment before the click); without one the row is pressed as
// soon as the event loop runs, with no pointer on it. With VELMORA_BENCH=1 the page reports
// "ecard_pressed" and "ecard_drawn"; the process stays open to be stopped by the benchmark.
//   build/bench/ecard_bench email password [pointer on the row -> press, ms]
namespace {

QCoro::Task<> prepare(QString email, QString password)
{
    ApiService api;
    // Built before the await: GCC 12 cannot keep a braced list alive across a suspension.
    ApiFields fields {
        { u"what_data"_s, u"login_user_std"_s },
        { u"username"_s, email },
        { u"raw_pass"_s, password },
    };
    const ApiResponse response = co_await api.postRequest(u"std_login_api.php"_s, std::move(fields));
    const QJsonObject record = response.body.toObject();
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    prefs.setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
    auto& dashboard = AppProvider::registry().of<DashboardProvider>();
    co_await dashboard.getUserSavedData();
    co_await dashboard.getProfileData();
}

QCoro::Task<> run(QWidget* window, QString email, QString password, int pressAfterMs)
{
    co_await prepare(email, password);
    auto* nav = new platform::Navigator(window);
    nav->setGeometry(window->rect());
    platform::Navigator::setRoot(nav);
    ProfilePage* page = nullptr;
    nav->push(std::make_unique<platform::Route>([&page] { return page = new ProfilePage; }));
    window->show();
    if (pressAfterMs <= 0) {
        QTimer::singleShot(0, page, [page] { page->showWebViewPopup(); });
        co_return;
    }
    // The pointer goes to the row once the window is on screen.
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    auto* row = page->findChild<QWidget*>(u"ecardRow"_s);
    if (!row)
        co_return;
    QCursor::setPos(row->mapToGlobal(row->rect().center()));
    QTimer::singleShot(pressAfterMs, page, [page] { page->showWebViewPopup(); });
}

}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString data = QDir(QCoreApplication::applicationDirPath()).filePath(u"../data"_s);
    AppAssets::setRoot(QDir(data).filePath(u"assets"_s));
    AppFonts::load(AppAssets::root());
    platform::ModuleLoader::setModuleDirectory(QDir(data).filePath(u"modules"_s));
    platform::Navigator::setAnimationsEnabled(false);
    const QSize size(1280, 720);
    platform::ScreenUtil::init(QSizeF(size));
    QWidget window;
    window.resize(size);
    run(&window, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 0);
    return app.exec();
}
