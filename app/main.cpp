#include "app/main.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <clocale>
#include <exception>

#include "platform/engine/app_entry.h"
#include "platform/engine/bench_mark.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"
#include "platform/engine/first_paint.h"
#include "platform/modules/web_engine_settings.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route_observer.h"
#include "platform/storage/preference_store.h"
#include "app/constants/app_fonts.h"
#include "core/settings/device_information.h"
#include "app/tovrel.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMain, "velmora.main")

QString WEB_ARCHIVE_DIR;

namespace {

constexpr QSize kMinimumWindowSize(800, 620);
constexpr QSize kMaximumWindowSize(1920, 1200);

// The web engine is not loaded here: these values wait for the first web view, whose module
// applies them. Its storage lives in the user's own data folder, not in a folder of a predictable
// name in the shared temporary directory, where another user could read or plant it.
void configureWebEngine()
{
    platform::WebEngineSettings settings;
    settings.storagePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                               .filePath(u"velmora_popup_webview"_s);
    settings.autoplayWithoutGesture = true;
    settings.extraArguments = QStringList { u"--autoplay-policy=no-user-gesture-required"_s };
    platform::setWebEngineSettings(settings);
}

// Reads this computer's identity once at start (its values are not used here). A failure is
// logged and never stops start-up.
QCoro::Task<> prepareDeviceIdentity()
{
    try {
        DeviceInformation info;
        const auto key = co_await info.generateUniqueKey();
        if (!key)
            qCDebug(lcMain) << "device key not prepared (no usable login record)";
        const auto details = co_await info.getDeviceDetails();
        Q_UNUSED(details)
    } catch (const std::exception& e) {
        qCWarning(lcMain).noquote() << "device identity not prepared:" << e.what();
    } catch (...) {
        qCWarning(lcMain) << "device identity not prepared";
    }
}

// After the first frame: the window's size limits. The host owns the window: it has centred it on
// the monitor under the mouse pointer and shows it at that frame.
void limitWindowSize(QWidget* window)
{
    window->setMaximumSize(kMaximumWindowSize);
    window->setMinimumSize(kMinimumWindowSize);
}

}

platform::Navigator* navigatorKey()
{
    return platform::Navigator::root();
}

platform::RouteObserver& routeObserver()
{
    static platform::RouteObserver observer;
    return observer;
}

const platform::WebEngineSettings& popupWebViewEnvironment()
{
    return platform::webEngineSettings();
}

QCoro::Task<> initWebArchiveDir()
{
    // The user's own folder in the temporary directory: local pages may read below it, so it
    // must not be the directory every user and program shares.
    WEB_ARCHIVE_DIR = platform::privateTempDir();
    if (WEB_ARCHIVE_DIR.isEmpty()) {
        qCWarning(lcMain) << "no private temporary folder; local pages get the temporary directory";
        WEB_ARCHIVE_DIR = QDir::tempPath();
    }
    co_return;
}

QCoro::Task<> appMain(platform::Engine* engine)
{
    // The media library refuses any numeric locale but C; the player module loads on the first
    // video and relies on this.
    std::setlocale(LC_NUMERIC, "C");
    configureWebEngine();
    // The update prompt forgets an ignored version and its last alert at every start.
    platform::PreferenceStore::instance().remove(
        QStringList { u"userIgnoredVersion"_s, u"lastTimeAlerted"_s, u"lastVersionAlerted"_s });
    co_await initWebArchiveDir();
    // Portrait orientations are asked for on devices that rotate; a desktop window has none.
    const QString assets = engine->project().assetsPath;
    AppFonts::loadFirstScreen(assets);
    platform::benchMark("fonts_registered");

    platform::EngineView* view = engine->view();
    view->setContent(new Tovrel(view));
    platform::benchMark("splash_built");
    // Once the splash is on screen (and after what else waits for that frame): the device identity
    // goes through the system's secret service, which takes a while to set up and can be slow to
    // answer (or not answer at all), so it is not waited for, and nothing at start uses its values;
    // then the other faces, before anything else can ask for them.
    platform::watchFirstPaint(view->window(), {}, [assets] {
        QTimer::singleShot(0, qApp, [assets] {
            prepareDeviceIdentity();
            AppFonts::load(assets);
        });
    });
    QPointer<platform::EngineView> guard(view);
    view->addPostFrameCallback([guard] {
        if (guard)
            limitWindowSize(guard->window());
    });
}

// The app's entry, run by the engine inside the host window: starts the start-up and returns.
VELMORA_EXPORT_APP_ENTRY
{
    appMain(engine);
    return 0;
}
