#pragma once

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

#include "platform/modules/web_view.h"
#include "screen_capture.h"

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

// The fixture page pages/styled_form.html, as a backend's reports and forms are: its style sheet
// paints the body, the form and a block in it, each in a colour nothing else on the screen has.
inline QString styledFormFile()
{
    return qEnvironmentVariable("VELMORA_FIXTURES") + QStringLiteral("/pages/styled_form.html");
}
inline const QColor styledBody { 0xcf, 0xe3, 0xd4 };
inline const QColor styledForm { 0xff, 0xf4, 0xd6 };
inline const QColor styledBlock { 0x7a, 0x2e, 0x8e };

// Whether a picture of a view holding the styled page shows the page's own colours: its body
// around the form, the form and the block inside it (`minimum` pixels of each).
inline bool showsStyledForm(const QImage& image, int minimum = 400)
{
    return screen::pixelsOf(image, styledBody) >= minimum && screen::pixelsOf(image, styledForm) >= minimum
        && screen::pixelsOf(image, styledBlock) >= minimum;
}

// Loads `url` and waits for the load's end: true when it loaded.
inline bool loaded(platform::WebView* view, const QUrl& url)
{
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->load(url);
    return finished.wait(20000) && finished.first().first().toBool();
}

}
