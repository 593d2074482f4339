/*
 * Prints a PDF, or saves it to a file chosen in a dialog, and hands the outcome to the awaiting
 * caller as a PrintResult. Both calls first look for a live test double, which records the request
 * and answers it in place of the print module or the dialog. Otherwise printing goes through the
 * module's factory, while sharing writes the bytes itself.
 */
#include "platform/modules/print_service.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QWidget>

#include <QCoroFuture>

#include "platform/modules/module_loader.h"
#include "platform/ui/file_dialog.h"

Q_LOGGING_CATEGORY(lcPrint, "velmora.platform.print")

namespace platform {

namespace {

PrintServiceTestDouble* g_double = nullptr;

QFuture<PrintResult> settled(PrintResult result)
{
    // The future returned is already finished, so immediate answers and later ones can be awaited
    // the same way.
    QPromise<PrintResult> promise;
    promise.start();
    promise.addResult(std::move(result));
    promise.finish();
    return promise.future();
}

PrintResult writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile replaces the target only at commit(), so a failed open, short write or failed
    // commit leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return PrintResult::failed(
            QStringLiteral("Cannot write %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    return { PrintOutcome::Saved, {} };
}

}

QCoro::Task<PrintResult> PrintService::printPdf(
    const QWidget* context, QByteArray pdf, PrintPages pages, QString jobName)
{
    QFuture<PrintResult> printed;
    if (PrintServiceTestDouble* stand = PrintServiceTestDouble::current()) {
        printed = stand->ask(PrintServiceTestDouble::Kind::Print, pdf, jobName);
    } else if (PrintFactory* printing = ModuleLoader::printFactory()) {
        QWidget* parent = context ? context->window() : QApplication::activeWindow();
        // The factory gets `pages`; `pdf` is read only by the test double.
        printed = printing->print(parent, std::move(pages), std::move(jobName));
    } else {
        // printFactory() has just failed, so lastError() describes this attempt.
        printed
            = settled(PrintResult::failed(QStringLiteral("Printing is not available: ") + ModuleLoader::lastError()));
    }
    co_return co_await printed;
}

QCoro::Task<PrintResult> PrintService::sharePdf(const QWidget* context, QByteArray pdf, QString fileName)
{
    if (PrintServiceTestDouble* stand = PrintServiceTestDouble::current()) {
        QFuture<PrintResult> answered = stand->ask(PrintServiceTestDouble::Kind::Share, pdf, fileName);
        co_return co_await answered;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Save PDF");
    options.extensions = { QStringLiteral("pdf") };
    options.filterName = QStringLiteral("PDF documents");
    options.suggestedName = fileName;
    const std::optional<QString> path = co_await FileDialog::saveFile(context, options);
    // No path chosen gives the default result, the same one the double uses for cancelling.
    if (!path)
        co_return PrintResult {};
    const PrintResult written = writeWhole(*path, pdf);
    qCDebug(lcPrint).noquote() << "saved" << QFileInfo(*path).fileName() << (written.error.isEmpty() ? "" : "failed");
    co_return written;
}

PrintServiceTestDouble::PrintServiceTestDouble()
{
    Q_ASSERT(!g_double);
    g_double = this;
}

PrintServiceTestDouble::~PrintServiceTestDouble()
{
    // Requests still held get a default result, so a coroutine waiting on one can resume.
    for (const auto& open : std::as_const(m_open)) {
        open->addResult(PrintResult {});
        open->finish();
    }
    if (g_double == this)
        g_double = nullptr;
}

PrintServiceTestDouble* PrintServiceTestDouble::current()
{
    return g_double;
}

QFuture<PrintResult> PrintServiceTestDouble::ask(Kind kind, const QByteArray& pdf, const QString& name)
{
    m_requests << Request { kind, pdf, name };
    if (!m_hold)
        return settled(nextAnswer());
    // A held request takes its answer at release, not here: with answers A and B queued, the first
    // releaseOne() gives the oldest request A.
    auto promise = std::make_shared<QPromise<PrintResult>>();
    promise->start();
    m_open << promise;
    return promise->future();
}

void PrintServiceTestDouble::releaseOne()
{
    if (m_open.isEmpty())
        return;
    // Taken off the list first, so the destructor cannot answer it again.
    const std::shared_ptr<QPromise<PrintResult>> open = m_open.takeFirst();
    open->addResult(nextAnswer());
    open->finish();
}

PrintResult PrintServiceTestDouble::nextAnswer()
{
    if (m_answers.isEmpty()) {
        qCWarning(lcPrint) << "print test double: no answer queued, cancelling";
        return {};
    }
    return m_answers.takeFirst();
}

}
