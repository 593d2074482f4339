// The requests table filled with 1,000 submitted requests, against a plain QTableWidget of the
// same rows: the time from the backend serving the list to the rows painted, and the PSS once
// settled. Each side runs in a process of its own, alternating; prints medians and ratios.
//   build/bench/requests_table_bench [runs, default 5]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>

#include "app/providers/app_provider.h"
#include "app/providers/form_requests/view_request_provider.h"
#include "backend_stub.h"
#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/requests/view_request_page.h"
#include "presentation/screens/dashboard/pages/requests/widgets/fees_card.h"
#include "presentation/screens/dashboard/pages/requests/widgets/tab_bar_view_content.h"
#include "bench_support.h"

using namespace Qt::StringLiterals;

using namespace bench;

namespace {

// The same executable plays two parts. Started plainly, it launches itself once per side and run,
// reads two figures from each child's output and prints the medians. Started with --side, it
// serves the list from a stub in its own process, shows one of the two tables and times from the
// stub's request signal to the first paint event after the rows are in. The child's printed lines
// are the only link between the two parts, so their format and the parser in main must change
// together.
constexpr int kRows = 1000;
const QSize kWindow(1280, 720);

// Dates and statuses cycle so that rows differ: row 0 is Approved on 2026-11-01, and row 29 is
// Rejected on 2026-11-02, since 1 + 29 % 28 is 2, padded to two digits.
QJsonObject requestList()
{
    const QStringList statuses { u"Approved"_s, u"Rejected"_s, u"Pending"_s, u"In Review"_s };
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i)
        rows.append(QJsonObject { { u"auto_id"_s, QString::number(5000 + i) }, { u"form_id"_s, u"3"_s },
            { u"form_name"_s, u"Leave Request"_s }, { u"student_reason"_s, u"Reason number %1"_s.arg(i) },
            { u"date"_s, u"2026-11-%1 09:30:00"_s.arg(1 + i % 28, 2, 10, QChar(u'0')) },
            { u"status"_s, statuses.at(i % 4) }, { u"status_comment"_s, u"Noted"_s } });
    return QJsonObject { { u"status"_s, 200 }, { u"show_data"_s, rows } };
}

// Counts paints of `target` after the rows are in, to stop the clock at the first one.
class FirstPaint final : public QObject {
public:
    // Stays false while the table is still empty, so the paints from first showing the window are
    // not taken for the rows.
    bool armed = false;
    // Milliseconds on the clock, or -1 while no paint has counted.
    qint64 at = -1;
    // Borrowed, not owned; it must be set before armed becomes true.
    QElapsedTimer* clock = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event before the viewport handles it, so the time is that of the
        // paint's arrival. Once set, it is not overwritten by later paints.
        if (armed && at < 0 && event->type() == QEvent::Paint)
            at = clock->elapsed();
        return QObject::eventFilter(watched, event);
    }
};

// The service is held by reference and must outlive the task. An ApiException becomes an empty
// object, which the caller reads as a list without rows.
QCoro::Task<QJsonObject> fetchList(ApiService& api)
{
    ApiQuery query { { u"what_data"_s, u"get_form_submission_list"_s } };
    try {
        co_return co_await api.fetchDataWithParams(u"vle_apis.php"_s, std::move(query));
    } catch (const ApiException&) {
        co_return QJsonObject();
    }
}

int runSide(const QString& side)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    BackendStub stub;
    stub.listenLocal();
    stub.script(u"vle_apis.php"_s, u"get_form_submission_list"_s, StubAnswer::json(requestList()));
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    platform::ScreenUtil::init(QSizeF(kWindow));
    platform::MediaQuery::set({ QSizeF(kWindow.width(), kWindow.height() - 31), 0.4, 1.0 });

    QElapsedTimer clock;
    FirstPaint paint;
    paint.clock = &clock;
    // Starting a running clock restarts it, so the time counts from the latest request signalled
    // before the paint.
    QObject::connect(&stub, &BackendStub::requestReceived, &stub, [&clock] { clock.start(); });

    // Declared after the clock and the filter, so the window is destroyed before them.
    std::unique_ptr<QWidget> window;
    if (side == u"portal") {
        auto& prefs = platform::PreferenceStore::instance();
        prefs.setString(PreferenceKeys::loginResponse, u"{\"student_id\":\"10452\",\"token\":\"t\"}"_s);
        prefs.setString(PreferenceKeys::authToken, u"t"_s);
        AppProvider::providers(platform::ProviderRegistry::global());
        auto* page = new ViewRequestPage;
        window.reset(page);
        QListView* list = page->table()->list();
        // A scroll area's contents are painted on its viewport, so the filter goes there and not
        // on the list itself.
        list->viewport()->installEventFilter(&paint);
        ViewRequestProvider& provider = AppProvider::registry().of<ViewRequestProvider>();
        // Worked out afresh at each change, so the filter is armed only while the provider has
        // finished loading and holds at least one request.
        QObject::connect(&provider, &platform::ChangeNotifier::changed, &paint,
            [&paint, &provider] { paint.armed = !provider.isLoading() && !provider.requests().isEmpty(); });
        window->resize(kWindow);
        window->show();
    } else {
        auto* table = new QTableWidget(0, 4);
        table->setHorizontalHeaderLabels({ u"Type"_s, u"Date"_s, u"Status"_s, u"View"_s });
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        window.reset(table);
        table->viewport()->installEventFilter(&paint);
        window->resize(kWindow);
        window->show();
        ApiService api;
        // The wait runs the event loop, so the stub can answer and the empty table can paint while
        // the filter is still unarmed.
        const QJsonObject reply = QCoro::waitFor(fetchList(api));
        const QJsonArray rows = reply.value(u"show_data"_s).toArray();
        // The rows must exist first, because QTableWidget ignores an item set outside its range.
        table->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            table->setItem(i, 0, new QTableWidgetItem(row.value(u"form_name"_s).toString()));
            // The first ten characters are the date without its time, such as 2026-11-02.
            table->setItem(i, 1, new QTableWidgetItem(row.value(u"date"_s).toString().left(10)));
            table->setItem(i, 2, new QTableWidgetItem(row.value(u"status"_s).toString()));
            table->setItem(i, 3, new QTableWidgetItem(FeesCard::viewText));
        }
        paint.armed = true;
        // Only schedules the paint; it is delivered in the loop below, after the filter has been
        // armed.
        table->viewport()->update();
    }
    QElapsedTimer limit;
    limit.start();
    while (paint.at < 0 && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Memory is read after a pause, so passing allocations from the filling have time to go.
    settle(800);
    // One name, one space and one number per line, as main expects; -1 stands for no paint within
    // the limit.
    std::printf("paint_ms %lld\npss_mb %.1f\n", static_cast<long long>(paint.at), ownPssMb());
    return paint.at < 0 ? 1 : 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values; an empty list, as when no
    // child reported, gives 0.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

}

int main(int argc, char** argv)
{
    // Checked before any application object exists, because a process may have just one: the child
    // needs QApplication for its widgets, the parent makes do with QCoreApplication.
    if (argc > 2 && QByteArray(argv[1]) == "--side") {
        QApplication app(argc, argv);
        return runSide(QString::fromLatin1(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    QHash<QString, QList<double>> paint;
    QHash<QString, QList<double>> pss;
    for (int run = 0; run < runs; ++run) {
        // Taking the sides in turn within each run spreads slow spells of the machine over both.
        for (const QString& side : { u"portal"_s, u"table"_s }) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), { u"--side"_s, side });
            child.waitForFinished(60000);
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                // Skips what is not a name and a value, including the empty piece after the last
                // newline. "paint_ms 143" adds 143 to this side's times; any other name goes to
                // the memory list.
                if (parts.size() != 2)
                    continue;
                (parts.at(0) == "paint_ms" ? paint : pss)[side].append(parts.at(1).toDouble());
            }
        }
    }
    std::printf("%d rows, %d runs each, medians\n", kRows, runs);
    std::printf("%-34s %10s %10s %8s\n", "", "portal", "QTable", "ratio");
    const auto line = [](const char* what, double portal, double table) {
        // A table median of 0 prints a ratio of 0.00 instead of dividing by it.
        std::printf("%-34s %10.1f %10.1f %8.2f\n", what, portal, table, table > 0 ? portal / table : 0.0);
    };
    line("list served -> rows painted (ms)", median(paint[u"portal"_s]), median(paint[u"table"_s]));
    line("PSS settled (MB)", median(pss[u"portal"_s]), median(pss[u"table"_s]));
    return 0;
}
