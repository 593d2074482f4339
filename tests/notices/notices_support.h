#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "../dashboard_shell/shell_support.h"
#include "platform/ui/route.h"

namespace notices {

using namespace Qt::StringLiterals;

inline StubAnswer list(const QString& key, const QJsonArray& items)
{
    return StubAnswer::json(QJsonObject { { key, items } });
}

// A signed-in student's backend, and a window whose root navigator shows one page of the test's.
struct PageFixture {
    shell::ShellFixture shell;

    void start()
    {
        shell.startBackend();
        shell.stub.serveBytes(u"/images/event.png"_s, shell::avatarPng(), "image/png");
        shell.stub.serveBytes(u"/images/broken.png"_s, "<html>not a picture</html>", "text/html");
    }

    QString image(const QString& name) const { return shell.stub.origin() + u"/images/"_s + name; }

    // A fresh set of providers for a signed-in student, as after a login.
    void signIn()
    {
        shell.stub.clearScripts();
        shell.stub.clearRequests();
        shell::ShellFixture::freshProviders();
        shell::ShellFixture::signIn();
    }

    template <typename Page>
    Page* open(
        QSize size, std::function<QWidget*()> build = [] { return new Page; })
    {
        shell::setWindowSize(size);
        shell.window = std::make_unique<QWidget>();
        shell.window->resize(size);
        shell.nav = new platform::Navigator(shell.window.get());
        shell.nav->setRouteGenerator(&AppRouter::generateRoute);
        shell.nav->setGeometry(QRect(QPoint(0, 0), size));
        platform::Navigator::setRoot(shell.nav);
        shell.nav->push(std::make_unique<platform::Route>(std::move(build)));
        shell.window->show();
        shell.window->activateWindow();
        // The page's keys work once its window is the active one.
        if (!QTest::qWaitForWindowActive(shell.window.get()))
            return nullptr;
        return qobject_cast<Page*>(top());
    }

    QWidget* top() const
    {
        platform::Route* route = shell.nav ? shell.nav->currentRoute() : nullptr;
        return route ? route->widget() : nullptr;
    }

    // Also drops the providers, with any request they still have under way, while the
    // application object is there for their clients.
    void close()
    {
        platform::Navigator::setRoot(nullptr);
        shell.window.reset();
        shell.nav = nullptr;
        shell::ShellFixture::clearProviders();
    }
};

}
