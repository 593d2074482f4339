#pragma once

#include <QSignalSpy>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

#include "platform/modules/web_view.h"

// Small steps of the tests that drive a real web view.
namespace webtest {

inline QString page(const QString& title, const QString& body)
{
    return QStringLiteral("<!doctype html><html><head><title>%1</title></head><body>%2</body></html>").arg(title, body);
}

inline std::optional<QVariant> run(platform::WebView* view, const QString& script)
{
    return QCoro::waitFor(view->runScript(script, std::chrono::seconds(5)));
}

// Loads `url` and waits for the load's end: true when it loaded.
inline bool loaded(platform::WebView* view, const QUrl& url)
{
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->load(url);
    return finished.wait(20000) && finished.first().first().toBool();
}

}
