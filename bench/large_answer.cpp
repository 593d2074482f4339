// Memory of the API client around large answers, against the backend stub in the same process:
// PSS before, while an answer is held, once it is dropped, and once the client has handed the
// freed heap back. Prints one line per figure, in MB.
//   build/bench/large_answer_bench [MB of the accepted answer, default 6]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>

#include "backend_stub.h"
#include "core/api/api_service.h"

namespace {

double pssMb()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.simplified().split(' ').value(1).toDouble() / 1024.0;
    return -1;
}

// Runs the event loop for `ms` milliseconds.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QCoro::Task<bool> fetch(ApiService& api, QString what)
{
    ApiQuery query { { QStringLiteral("what_data"), what } };
    try {
        const QJsonObject answer = co_await api.fetchDataWithParams(QStringLiteral("vle_apis.php"), std::move(query));
        co_return !answer.isEmpty();
    } catch (const ApiException&) {
        co_return false;
    }
}

void print(const char* what, double mb)
{
    std::printf("%-44s %7.1f MB\n", what, mb);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qsizetype accepted = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 6) * 1000 * 1000;
    BackendStub stub;
    stub.listenLocal();
    stub.script(QStringLiteral("vle_apis.php"), QStringLiteral("accepted"), StubAnswer::raw(largeJsonObject(accepted)));
    stub.script(
        QStringLiteral("vle_apis.php"), QStringLiteral("refused"), StubAnswer::raw(largeJsonObject(20'000'000)));
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    ApiService api;

    settle(300);
    print("before", pssMb());
    {
        QJsonObject held;
        ApiQuery query { { QStringLiteral("what_data"), QStringLiteral("accepted") } };
        held = QCoro::waitFor(api.fetchDataWithParams(QStringLiteral("vle_apis.php"), std::move(query)));
        print("an accepted answer held", pssMb());
    }
    print("dropped, before the client hands memory back", pssMb());
    settle(600);
    print("dropped, after", pssMb());

    for (int i = 0; i < 3; ++i)
        QCoro::waitFor(fetch(api, QStringLiteral("refused")));
    print("three 20 MB answers refused, at once", pssMb());
    settle(600);
    print("three 20 MB answers refused, after", pssMb());
    return 0;
}
