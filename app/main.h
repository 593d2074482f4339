#pragma once

#include <QString>

#include <QCoroTask>

namespace platform {
class Engine;
class Navigator;
class RouteObserver;
struct WebEngineSettings;
}

// The app's start-up, run by the library's entry: prepares the process-wide services, places the
// root view and, after its first frame, fixes the window's size limits (the host centres the window
// and shows it).
QCoro::Task<> appMain(platform::Engine* engine);

// The root navigator, or nullptr while the app frame does not exist.
platform::Navigator* navigatorKey();
// Registered with the root navigator; screens subscribe to learn when they are covered.
platform::RouteObserver& routeObserver();

// Folder below which the in-app browser lets local pages read files; set at start.
extern QString WEB_ARCHIVE_DIR;
QCoro::Task<> initWebArchiveDir();

// The web engine environment of the popup web views: the settings start-up fixed.
const platform::WebEngineSettings& popupWebViewEnvironment();
