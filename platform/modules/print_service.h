#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <QCoroTask>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace platform {

// How a print or a save of a document ended.
enum class PrintOutcome { Printed, Saved, Cancelled, Failed };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Cancelled;
    // Why it failed; empty otherwise.
    QString error;

    static PrintResult failed(QString why) { return { PrintOutcome::Failed, std::move(why) }; }
};

// A document's pages as drawings: `draw` paints page `page` (0 to count - 1) in points (1/72 inch)
// from the page's top left corner, on a page of `pageSize` points. What goes to a printer this way
// stays text and lines, as sharp as the document's own file.
struct PrintPages {
    QSizeF pageSize;
    int count = 0;
    std::function<void(QPainter& painter, int page)> draw;
};

// Printing and saving a finished PDF document. The print dialog and the PDF renderer live in the
// print module, which loads on the first print; saving needs neither. Both dialogs open
// window-modal over the window of `context` and are awaited, the event loop running meanwhile.
// Tests install a PrintServiceTestDouble instead.
class PrintService {
public:
    PrintService() = delete;

    // The print dialog for `jobName`; once the user confirms, every page of the document `pdf`
    // goes to the chosen printer as `pages` draws it, scaled to its paper. Printed, Cancelled, or
    // Failed with the reason.
    static QCoro::Task<PrintResult> printPdf(const QWidget* context, QByteArray pdf, PrintPages pages, QString jobName);
    // A save dialog in the user's documents folder proposing `fileName`; the bytes are written to
    // the chosen file whole or not at all. Saved, Cancelled, or Failed with the reason.
    static QCoro::Task<PrintResult> sharePdf(const QWidget* context, QByteArray pdf, QString fileName);
};

// Stands in for the print and save dialogs while it exists (one at a time): each request is
// recorded with its document and answered with the next queued outcome (cancelled when none is
// queued), at once or, while answers are held, when the test releases it.
class PrintServiceTestDouble {
public:
    enum class Kind { Print, Share };
    struct Request {
        Kind kind;
        QByteArray pdf;
        QString name; // the job name or the proposed file name
    };

    PrintServiceTestDouble();
    ~PrintServiceTestDouble();
    PrintServiceTestDouble(const PrintServiceTestDouble&) = delete;
    PrintServiceTestDouble& operator=(const PrintServiceTestDouble&) = delete;

    void answer(PrintResult result) { m_answers << result; }
    const QList<Request>& requests() const { return m_requests; }

    void holdAnswers(bool hold) { m_hold = hold; }
    int openDialogs() const { return int(m_open.size()); }
    // Answers the request made first of those still open.
    void releaseOne();

    static PrintServiceTestDouble* current();
    QFuture<PrintResult> ask(Kind kind, const QByteArray& pdf, const QString& name);

private:
    PrintResult nextAnswer();

    QList<PrintResult> m_answers;
    QList<Request> m_requests;
    bool m_hold = false;
    QList<std::shared_ptr<QPromise<PrintResult>>> m_open;
};

// What the print module provides.
class PrintFactory {
public:
    virtual ~PrintFactory() = default;
    // Opens the print dialog over `parent` and prints `pages` on the user's confirmation.
    virtual QFuture<PrintResult> print(QWidget* parent, PrintPages pages, QString jobName) = 0;
    // Draws every page of `pages` onto `printer`, each scaled to fit its paper and centred; an
    // empty text when done, else why not.
    virtual QString printPages(const PrintPages& pages, QPrinter* printer) = 0;
};

}

#define VelmoraPrintFactory_iid "org.velmora.platform.PrintFactory/2.0"
Q_DECLARE_INTERFACE(platform::PrintFactory, VelmoraPrintFactory_iid)
