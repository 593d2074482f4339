// How long the attendance page takes from the reply with 1,000 records to its first paint,
// against a plain QListView of 1,000 rows in the same run. The page is open (its first fetch
// answered) and asks again; the time runs from the stub taking the request (the local transfer
// included) to the page drawn at 1280x720. The list view is built, laid out and drawn once.
// Medians of several runs; prints both times and their ratio.
//   build/bench/attendance_history_bench [runs, default 7]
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
#include <vector>

#include "app/providers/app_provider.h"
#include "app/providers/attendance_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/attendance/attendance_page.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCount = 1000;
const QSize kWindow(1280, 720);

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
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 7;

    BackendStub stub;
    if (stub.listenLocal() == 0)
        return 1;
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    QJsonArray history;
    QStringList rows;
    const QStringList statuses { u"Present"_s, u"Absent"_s, u"Excused"_s, u"Bunk"_s };
    for (int i = 0; i < kCount; ++i) {
        const QString subject = u"Data Structures %1"_s.arg(i + 1);
        history.append(QJsonObject { { u"attendance_id"_s, i }, { u"year"_s, u"2026"_s },
            { u"status"_s, statuses.at(i % 4) }, { u"date_added"_s, u"2026-03-05 09:15:00"_s },
            { u"subject_name"_s, subject }, { u"section_name"_s, u"BSCS-3A"_s } });
        rows << subject;
    }
    const QJsonObject total { { u"records"_s, 10 }, { u"percentage"_s, u"25%"_s } };
    const QJsonObject summary { { u"total_overall_present"_s, total }, { u"total_overall_absent"_s, total },
        { u"total_overall_excused"_s, total }, { u"total_overall_bunk"_s, total }, { u"history"_s, history } };
    stub.script(u"vle_apis.php"_s, u"std_subject_attendance_api"_s,
        StubAnswer::json(QJsonObject { { u"attendance"_s, summary } }));

    platform::ScreenUtil::init(QSizeF(kWindow));
    platform::MediaQuery::set({ QSizeF(kWindow.width(), kWindow.height() - 31), 0.4, 1.0 });
    auto& prefs = platform::PreferenceStore::instance();
    const QJsonObject login { { u"student_id"_s, u"10452"_s }, { u"token"_s, u"tok"_s } };
    prefs.setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact)));
    prefs.setString(PreferenceKeys::authToken, u"tok"_s);
    AppProvider::providers(platform::ProviderRegistry::global());

    QStringListModel model(rows);
    std::vector<double> page;
    std::vector<double> plain;
    for (int i = 0; i < runs; ++i) {
        auto* shown = new AttendancePage;
        shown->resize(kWindow);
        shown->show();
        QCoro::waitFor(shown->provider().getAttendanceData());
        shown->grab();
        // The clock starts as the stub answers: reading the reply, the records and drawing count.
        QElapsedTimer clock;
        bool started = false;
        const QMetaObject::Connection answered = QObject::connect(&stub, &BackendStub::requestReceived, [&] {
            started = true;
            clock.start();
        });
        QCoro::waitFor(shown->provider().getAttendanceData());
        const QPixmap drawn = shown->grab();
        if (!started || drawn.isNull() || shown->provider().historyList().size() != kCount) {
            std::fprintf(stderr, "the records did not load\n");
            return 1;
        }
        page.push_back(double(clock.nsecsElapsed()) / 1e6);
        QObject::disconnect(answered);
        delete shown;
        QCoreApplication::processEvents();

        QElapsedTimer plainClock;
        plainClock.start();
        auto* view = new QListView;
        view->setModel(&model);
        view->resize(kWindow);
        view->show();
        view->grab();
        plain.push_back(double(plainClock.nsecsElapsed()) / 1e6);
        delete view;
        QCoreApplication::processEvents();
    }
    const double pageMs = median(page);
    const double plainMs = median(plain);
    std::printf("attendance page, reply of %d records to paint   %8.1f ms\n", kCount, pageMs);
    std::printf("QListView, %d plain rows                        %8.1f ms\n", kCount, plainMs);
    std::printf("ratio                                             %8.2fx\n", pageMs / plainMs);
    return 0;
}
