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
#include "bench_support.h"

using namespace bench;

namespace {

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
    print("before", ownPssMb());
    {
        QJsonObject held;
        ApiQuery query { { QStringLiteral("what_data"), QStringLiteral("accepted") } };
        held = QCoro::waitFor(api.fetchDataWithParams(QStringLiteral("vle_apis.php"), std::move(query)));
        print("an accepted answer held", ownPssMb());
    }
    print("dropped, before the client hands memory back", ownPssMb());
    settle(600);
    print("dropped, after", ownPssMb());

    for (int i = 0; i < 3; ++i)
        QCoro::waitFor(fetch(api, QStringLiteral("refused")));
    print("three 20 MB answers refused, at once", ownPssMb());
    settle(600);
    print("three 20 MB answers refused, after", ownPssMb());
    return 0;
}
