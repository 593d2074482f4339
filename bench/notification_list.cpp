// How long the notification page takes to show a student's 1,000 notifications, against a plain
// QListView of 1,000 rows in the same run: each built, laid out at 1280x720 and drawn once, the
// median of several runs. Prints both times and their ratio.
//   build/bench/notification_list_bench [runs, default 7]
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/providers/app_provider.h"
#include "app/providers/notification_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/notitification/notification_page.h"

using namespace Qt::StringLiterals;

namespace {

// Loads one set of notifications through the provider from a stub backend in this process, then
// times the widgets alone, since the data is in memory before a clock starts. Each run passes the
// page and then the plain view through one timing function, so both get the same size, drawing and
// teardown. The page takes no arguments, so the saved sign-in, screen metrics and providers are
// set up before it is built.
constexpr int kCount = 1000;
const QSize kWindow(1280, 720);

// Milliseconds to build `make`'s widget, lay it out at the window's size and draw it once.
double timeToShow(const std::function<QWidget*()>& make)
{
    QElapsedTimer clock;
    clock.start();
    QWidget* widget = make();
    widget->resize(kWindow);
    widget->show();
    // grab() renders the widget at once, without waiting for the event loop to deliver a paint, so
    // the clock can be read on the next line.
    const QPixmap drawn = widget->grab();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // Deleting the widget and handling the events left over happen after the time is taken, so
    // neither counts in this run nor spills into the next.
    delete widget;
    QCoreApplication::processEvents();
    return drawn.isNull() ? -1 : ms;
}

// Takes a copy, so sorting leaves the caller's list in run order. The list must not be empty.
// Seven values give index 3, the true middle; four give index 2, the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Text that is not a number converts to 0, which is raised to 1, so the medians have at least
    // one value.
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 7;

    BackendStub stub;
    if (stub.listenLocal() == 0)
        return 1;
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    QJsonArray list;
    QStringList rows;
    for (int i = 0; i < kCount; ++i) {
        const QString title = u"Notification %1: timetable change"_s.arg(i + 1);
        list.append(
            QJsonObject { { u"title"_s, title }, { u"body"_s, u"Data Structures moves to Room B-204 from Monday."_s },
                { u"date"_s, u"Today"_s }, { u"auto_id"_s, QString::number(i) }, { u"isRead"_s, i % 4 == 0 } });
        rows << title;
    }
    stub.script(u"vle_apis.php"_s, u"notification"_s, StubAnswer::json(QJsonObject { { u"notifications"_s, list } }));

    platform::ScreenUtil::init(QSizeF(kWindow));
    platform::MediaQuery::set({ QSizeF(kWindow.width(), kWindow.height() - 31), 0.4, 1.0 });
    auto& prefs = platform::PreferenceStore::instance();
    const QJsonObject login { { u"student_id"_s, u"10452"_s }, { u"token"_s, u"tok"_s } };
    prefs.setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact)));
    prefs.setString(PreferenceKeys::authToken, u"tok"_s);
    AppProvider::providers(platform::ProviderRegistry::global());
    NotificationProvider& provider = AppProvider::registry().of<NotificationProvider>();
    // Waiting here keeps the event loop turning, which lets the stub in this same process answer.
    QCoro::waitFor(provider.refreshNotifications());
    // A short list would make the page look fast, so anything but the full 1,000 ends the run.
    if (provider.notifications().size() != kCount) {
        std::fprintf(stderr, "the notifications did not load\n");
        return 1;
    }

    // Filled once and shared by the plain views, so filling it is not timed, just as loading the
    // notifications is not.
    QStringListModel model(rows);
    std::vector<double> page;
    std::vector<double> plain;
    for (int i = 0; i < runs; ++i) {
        page.push_back(timeToShow([] { return new NotificationPage; }));
        plain.push_back(timeToShow([&model] {
            auto* view = new QListView;
            view->setModel(&model);
            return view;
        }));
    }
    const double pageMs = median(page);
    const double plainMs = median(plain);
    std::printf("notification page, %d notifications   %8.1f ms\n", kCount, pageMs);
    std::printf("QListView, %d plain rows              %8.1f ms\n", kCount, plainMs);
    std::printf("ratio                                   %8.2fx\n", pageMs / plainMs);
    return 0;
}
