// A client whose request is still out when the application object has gone, as the app's
// providers are at the end of the process: destroying it must end the process quietly.

#include <QCoreApplication>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <memory>

#include "backend_stub.h"
#include "core/api/api_service.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> ask(ApiService& api)
{
    co_await api.fetchDataWithParams(u"slow.php"_s, {});
    std::fputs("FAIL: the request was answered before the application went\n", stderr);
}

}

int main(int argc, char* argv[])
{
    std::unique_ptr<ApiService> api;
    {
        QCoreApplication app(argc, argv);
        BackendStub stub;
        if (!stub.listenLocal()) {
            std::fputs("FAIL: the stub could not listen\n", stderr);
            return 1;
        }
        stub.script(u"slow.php"_s, QString(), delayed(StubAnswer::json(QJsonObject {}), 60000));
        qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
        api = std::make_unique<ApiService>();
        ask(*api);
        // Until the request is out and waiting for its answer.
        QTimer::singleShot(0, &app, [&] {
            QTimer* poll = new QTimer(&app);
            QObject::connect(poll, &QTimer::timeout, &app, [&] {
                if (!stub.requests().isEmpty())
                    app.quit();
            });
            poll->start(10);
        });
        QTimer::singleShot(20000, &app, [&] { app.exit(2); });
        if (app.exec() != 0) {
            std::fputs("FAIL: the request never reached the stub\n", stderr);
            return 1;
        }
    }
    api.reset();
    std::puts("PASS: the client went after the application without a fault");
    return 0;
}
