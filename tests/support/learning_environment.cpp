/*
 * Gives a stub server the pages of a small learning environment, each made to produce one
 * situation a browser has to deal with: new and self-closing windows, downloads of several kinds,
 * and a log-in by HTTP authentication. The handlers are registered by path and keep no state
 * between requests. What links them is the session cookie, which the index page sets and the
 * report asks for, so the index page has to be loaded before the report can be had.
 */
#include "learning_environment.h"

#include <QUuid>

#include "backend_stub.h"

using namespace Qt::StringLiterals;

namespace {

// Both arguments are filled in together, so a percent sign in the title or body, as in an encoded
// link, is not taken for a placeholder.
QString page(const QString& title, const QString& body)
{
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
           "<style>body { font-family: sans-serif; margin: 24px; color: #222; }"
           " a, button { display: block; margin: 8px 0; font-size: 16px; }"
           " input { display: block; margin: 6px 0 12px; font-size: 16px; padding: 4px; }</style>"
           "</head><body>%2</body></html>"_s.arg(title, body);
}

// The cookie's presence is what counts; its value is not compared with anything.
bool hasSession(const RecordedRequest& r)
{
    const QByteArray wanted = QByteArray(LearningEnvironment::cookieName) + '=';
    return r.header("Cookie").contains(wanted);
}

StubAnswer html(const QString& text, int status = 200)
{
    return StubAnswer::raw(text.toUtf8(), status, "text/html; charset=utf-8");
}

}

// A PDF with an empty page tree. Three paths send these same bytes, so they differ just in how the
// file gets its name and whether a session is needed.
QByteArray LearningEnvironment::report()
{
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                             "trailer << /Root 1 0 R >>\n%%EOF\n");
}

// The stub is captured by reference in one handler, so it has to be alive whenever that handler
// runs; the host name is copied.
void LearningEnvironment::serve(BackendStub& stub, const QString& portalHost)
{
    stub.setPathHandler(u"/demo/vle/index.html"_s, [portalHost](const RecordedRequest& r) {
        // A new key on each load, so the log-out link differs from one load to the next.
        const QString key = QUuid::createUuid().toString(QUuid::Id128).left(10);
        // The three arguments fill %1 to %3, the lowest numbers first, so the %20 in a link stays
        // as text.
        const QString body
            = u"<h1>Learning environment</h1>"
              "<p id=\"session\">%1</p>"
              "<button id=\"openWindow\" onclick=\"window.open('/demo/vle/window.html')\">Open a window</button>"
              "<a id=\"closing\" href=\"/demo/vle/closing.html\" target=\"_blank\">A page that closes itself</a>"
              "<a id=\"report\" href=\"/demo/vle/report.pdf\" download>Download the report</a>"
              "<a id=\"elsewhere\" href=\"/demo/vle/elsewhere.pdf\" download>Download from elsewhere</a>"
              "<a id=\"missing\" href=\"/demo/vle/missing.pdf\" download>Download a missing file</a>"
              "<a id=\"spaced\" href=\"/demo/vle/my%20report.pdf\" download>Download my report</a>"
              "<a id=\"named\" href=\"/demo/vle/cv\" download>Download the CV</a>"
              "<button id=\"madePage\" onclick=\"location = window.URL.createObjectURL(new Blob(["
              "'<title>Made here</title><body style=&quot;background: #2e7d32&quot;><h1>Made by the page</h1>'],"
              " { type: 'text/html' }))\">Show a page made here</button>"
              "<button id=\"madeFile\" onclick=\"var a = document.createElement('a');"
              " a.href = window.URL.createObjectURL(new Blob(['notes made by the page'], { type: 'text/plain' }));"
              " a.download = 'notes: week 3.txt'; document.body.appendChild(a); a.click();\">"
              "Keep notes made here</button>"
              "<a id=\"protected\" href=\"/demo/vle/protected.html\">Protected page</a>"
              "<a id=\"mail\" href=\"mailto:registrar@velmora.example\">Write to the registrar</a>"
              "<a id=\"logout\" href=\"https://www.%2/vle/login/logout.php?sesskey=%3\">Log out</a>"
              "<form><label>First field<input id=\"first\" name=\"first\"></label>"
              "<label>Second field<input id=\"second\" name=\"second\"></label></form>"_s.arg(
                  hasSession(r) ? u"Signed in"_s : u"New session"_s, portalHost, key);
        StubAnswer answer = html(page(u"Learning environment"_s, body));
        // A first visit says "New session" and gets the cookie; a visit that brings it back says
        // "Signed in" and gets no new one, so the session lasts over reloads.
        if (!hasSession(r)) {
            const QByteArray cookie = QByteArray(cookieName) + '='
                + QUuid::createUuid().toString(QUuid::Id128).toLatin1() + "; Path=/; HttpOnly";
            answer.headers.append(qMakePair(QByteArray("Set-Cookie"), cookie));
        }
        return answer;
    });
    // The second callback runs a frame after the first, so the title becomes "Course page drawn"
    // once the page has had a frame to be painted in. The title thus serves as a signal.
    stub.setPathHandler(u"/demo/vle/painted.html"_s, [](const RecordedRequest&) {
        return html(page(u"Course page"_s,
            u"<h1>Week 3: Data structures</h1><p>Lists, stacks and queues.</p>"
            "<script>requestAnimationFrame(function () { requestAnimationFrame(function () {"
            " document.title = document.title + ' drawn'; }); });</script>"_s));
    });
    stub.setPathHandler(u"/demo/vle/window.html"_s,
        [](const RecordedRequest&) { return html(page(u"VLE window"_s, u"<h1>A new window</h1>"_s)); });
    // Closes at once and tries again from a timer, after the script itself has ended.
    stub.setPathHandler(u"/demo/vle/closing.html"_s, [](const RecordedRequest&) {
        return html(page(u"Closing"_s,
            u"<p>This window closes itself.</p>"
            "<script>window.close(); setTimeout(function () { window.close(); }, 0);</script>"_s));
    });
    stub.setPathHandler(u"/demo/vle/report.pdf"_s, [](const RecordedRequest& r) {
        // Without a session the answer is an HTML page with status 403 in place of the file.
        if (!hasSession(r))
            return html(page(u"Forbidden"_s, u"<p>Sign in first.</p>"_s), 403);
        StubAnswer answer = StubAnswer::raw(report(), 200, "application/pdf");
        answer.headers.append(
            qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"report.pdf\"")));
        return answer;
    });
    // Redirects to the host name localhost. The session cookie names no domain, so it belongs to
    // the host that set it; if the index page was loaded under another name, the cookie does not
    // go along and the report answers 403. The port is read when the request comes.
    stub.setPathHandler(u"/demo/vle/elsewhere.pdf"_s, [&stub](const RecordedRequest&) {
        return StubAnswer::redirect("http://localhost:" + QByteArray::number(stub.port()) + "/demo/vle/report.pdf");
    });
    // Registered in its encoded form, as it stands in the link. No Content-Disposition is sent, so
    // the file name has to come from the address.
    stub.setPathHandler(u"/demo/vle/my%20report.pdf"_s,
        [](const RecordedRequest&) { return StubAnswer::raw(report(), 200, "application/pdf"); });
    stub.setPathHandler(u"/demo/vle/cv"_s, [](const RecordedRequest&) {
        StubAnswer answer = StubAnswer::raw(report(), 200, "application/pdf");
        // The path has no extension, and the header offers two names. By the HTTP rules the
        // extended one wins where it is understood: %C3%A9 is the UTF-8 form of é, which gives
        // "résumé.pdf".
        answer.headers.append(qMakePair(QByteArray("Content-Disposition"),
            QByteArray("attachment; filename=\"resume.pdf\"; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf")));
        return answer;
    });
    // A link marked as a download that leads to an HTML error page with status 404.
    stub.setPathHandler(u"/demo/vle/missing.pdf"_s,
        [](const RecordedRequest&) { return html(page(u"Not found"_s, u"<p>No such file.</p>"_s), 404); });
    stub.setPathHandler(u"/demo/vle/protected.html"_s, [](const RecordedRequest& r) {
        const QByteArray pair = QByteArray(userName) + ':' + QByteArray(password);
        // Basic authentication sends name and password joined by a colon in Base64, so the whole
        // header can be compared as one string.
        const QByteArray expected = "Basic " + pair.toBase64();
        if (r.header("Authorization") == expected)
            return html(page(u"Protected"_s, u"<h1 id=\"welcome\">Welcome, student</h1>"_s));
        StubAnswer answer = html(page(u"Log in"_s, u"<p>Log-in needed.</p>"_s), 401);
        // The challenge is what makes a browser ask for a name and password and repeat the request
        // with them; a bare 401 would just show the page.
        answer.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"VLE\"")));
        return answer;
    });
}
