#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>
#include <QtPlugin>

#include <QCoroTask>

#include <memory>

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

// Printing and saving a finished PDF document. The print dialog and the PDF renderer live in the
// print module, which loads on the first print; saving needs neither. Both dialogs open
// window-modal over the window of `context` and are awaited, the event loop running meanwhile.
// Tests install a PrintServiceTestDouble instead.
class PrintService {
public:
    PrintService() = delete;

    // The print dialog for `jobName`; once the user confirms, every page of `pdf` goes to the
    // chosen printer, scaled to its paper. Printed, Cancelled, or Failed with the reason.
    static QCoro::Task<PrintResult> printPdf(const QWidget* context, QByteArray pdf, QString jobName);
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
    // Opens the print dialog over `parent` and prints `pdf` on the user's confirmation.
    virtual QFuture<PrintResult> print(QWidget* parent, QByteArray pdf, QString jobName) = 0;
    // Draws every page of `pdf` onto `printer`, each scaled to fit its paper and centred; an
    // empty text when done, else why not.
    virtual QString printPages(const QByteArray& pdf, QPrinter* printer) = 0;
};

}

#define VelmoraPrintFactory_iid "org.velmora.platform.PrintFactory/1.0"
Q_DECLARE_INTERFACE(platform::PrintFactory, VelmoraPrintFactory_iid)
