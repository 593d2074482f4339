#pragma once

#include <QByteArray>
#include <QString>

class BackendStub;

// A small learning environment served by the stub (for the tests) and the demo backend, below
// /demo/vle/:
//   index.html       the start page; it hands out the session cookie "VLESESSION" and links to
//                    everything below, the portal's logout link and a mail link, and holds a form
//                    with two fields
//   painted.html     a course page that adds " drawn" to its title once it has painted
//   window.html      a page that a script opens in a new window (window.open)
//   closing.html     a page that closes its own window (and asks twice)
//   report.pdf       a document for the signed-in session only (403 without its cookie)
//   elsewhere.pdf    a redirect of report.pdf to the same server under another host name
//                    ("localhost"), where the session's cookie does not go
//   missing.pdf      404
//   my%20report.pdf  report.pdf's bytes under a name with a blank, and no name of the server's
//   cv               report.pdf's bytes, which the server names "résumé.pdf"
// and the start page has two buttons for documents the page makes itself ("blob:"): a page it
// shows (green, titled "Made here") and a text file it offers ("notes: week 3.txt").
//   protected.html   a page behind HTTP Basic log-in (realm "VLE", the pair below)
struct LearningEnvironment {
    static constexpr const char* userName = "student";
    static constexpr const char* password = "vle-pass";
    static constexpr const char* cookieName = "VLESESSION";

    // `portalHost` names the portal's web host (without "www.") of the logout link.
    static void serve(BackendStub& stub, const QString& portalHost);
    // The bytes of report.pdf.
    static QByteArray report();
};
