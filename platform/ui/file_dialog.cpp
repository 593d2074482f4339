/*
 * Shows an open or save dialog and hands its answer to the awaiting coroutine. Both public calls
 * go through run, which asks the installed test double if there is one and builds a QFileDialog
 * otherwise. Either way the answer travels through a QPromise whose future is awaited, and an
 * empty optional means cancelled. The double draws its answers from a queue; while it holds them,
 * it keeps the promises and finishes them in the order they were asked.
 */
#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QStandardPaths>

#include <QCoroFuture>

#include <memory>

Q_LOGGING_CATEGORY(lcFileDialog, "velmora.platform.filedialog")

namespace platform {

namespace {

// Set and cleared by the double's own constructor and destructor; this pointer does not own it.
FileDialogTestDouble* g_double = nullptr;

// "*.[jJ][pP][gG]": Qt's own dialog compares names case-sensitively where the file system is, so
// "*.jpg" would hide "PHOTO.JPG". Windows' dialog takes the pattern literally but ignores case.
// A save dialog gets the plain pattern: it puts the filter's extension on the typed name.
QString wildcard(const QString& extension, bool anyCase)
{
#ifdef Q_OS_WIN
    anyCase = false;
#endif
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        // A character with no second case stays bare: "mp4" becomes "*.[mM][pP]4".
        if (anyCase && c.toLower() != c.toUpper())
            pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

// The options come by value because the coroutine outlives the call. The context is read only
// before the first wait, so it need not live as long as the dialog.
QCoro::Task<std::optional<QString>> run(
    const QWidget* context, FileDialogOptions options, FileDialogTestDouble::Kind kind)
{
    if (FileDialogTestDouble* stand = FileDialogTestDouble::current()) {
        QFuture<std::optional<QString>> standIn = stand->ask(kind, options);
        co_return co_await standIn;
    }

    // With neither a context nor an active window the parent is null, and the dialog belongs to no
    // window.
    QWidget* parent = context ? context->window() : QApplication::activeWindow();
    auto* dialog = new QFileDialog(parent, options.title);
    dialog->setObjectName(QStringLiteral("fileDialog"));
    dialog->setDirectory(options.directory.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : options.directory);
    if (kind == FileDialogTestDouble::Kind::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!options.suggestedName.isEmpty())
            dialog->selectFile(options.suggestedName);
    }
    if (!options.extensions.isEmpty()) {
        const bool open = kind == FileDialogTestDouble::Kind::Open;
        // The bracketed patterns are not for reading: the filter box shows its name only.
        dialog->setOption(QFileDialog::HideNameFilterDetails, open);
        dialog->setNameFilter(FileDialog::nameFilter(options, open));
    }

    // Settled once, by the answer or by the dialog going away with its window; the waiting side
    // resumes from the event loop, never inside the dialog's own signal.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> answered = promise->future();
    auto settle = [promise](std::optional<QString> path) {
        // A dialog that was answered comes here twice, from finished and then from destroyed after
        // deleteLater; the first answer stands.
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(path));
        promise->finish();
    };
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, settle](int code) {
        const QStringList chosen = dialog->selectedFiles();
        // Accepting is not enough: an empty selection counts as cancelled too. Both file modes
        // pick a single file, so the first is the whole choice.
        settle(code == QDialog::Accepted && !chosen.isEmpty() ? std::optional<QString>(chosen.first()) : std::nullopt);
        dialog->deleteLater();
    });
    // Covers a parent window that deletes the dialog before it finishes. The QFileDialog part is
    // already gone when destroyed is emitted, so the lambda touches the promise alone.
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(std::nullopt); });
    dialog->open();
    co_return co_await answered;
}

}

// Extensions are lowered first, so "PNG" and "jpg" without anyCase give "Files (*.png *.jpg)". An
// empty list would give "Files ()", which is why run sets a filter only when there are extensions.
QString FileDialog::nameFilter(const FileDialogOptions& options, bool anyCase)
{
    QStringList patterns;
    for (const QString& extension : options.extensions)
        patterns << wildcard(extension.toLower(), anyCase);
    const QString name = options.filterName.isEmpty() ? QStringLiteral("Files") : options.filterName;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QCoro::Task<std::optional<QString>> FileDialog::openFile(const QWidget* context, FileDialogOptions options)
{
    QCoro::Task<std::optional<QString>> shown = run(context, std::move(options), FileDialogTestDouble::Kind::Open);
    co_return co_await std::move(shown);
}

QCoro::Task<std::optional<QString>> FileDialog::saveFile(const QWidget* context, FileDialogOptions options)
{
    QCoro::Task<std::optional<QString>> shown = run(context, std::move(options), FileDialogTestDouble::Kind::Save);
    co_return co_await std::move(shown);
}

FileDialogTestDouble::FileDialogTestDouble()
{
    Q_ASSERT(!g_double);
    g_double = this;
}

FileDialogTestDouble::~FileDialogTestDouble()
{
    // Dialogs still open end cancelled.
    for (const auto& open : std::as_const(m_open)) {
        // Each future gets a result before it finishes; a promise dropped without one would cancel
        // its future and leave the waiting side no value to read.
        open->addResult(std::optional<QString>());
        open->finish();
    }
    if (g_double == this)
        g_double = nullptr;
}

FileDialogTestDouble* FileDialogTestDouble::current()
{
    return g_double;
}

QFuture<std::optional<QString>> FileDialogTestDouble::ask(Kind kind, const FileDialogOptions& options)
{
    m_requests << Request { kind, options };
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> answer = promise->future();
    // A held request draws no answer yet: releaseOne takes it from the queue, so answers queued
    // after the dialog opened still count.
    if (m_hold) {
        m_open << promise;
    } else {
        promise->addResult(nextAnswer());
        promise->finish();
    }
    return answer;
}

void FileDialogTestDouble::releaseOne()
{
    if (m_open.isEmpty())
        return;
    // Taken off the list before it finishes, so openDialogs() no longer counts it once the answer
    // is out.
    const std::shared_ptr<QPromise<std::optional<QString>>> open = m_open.takeFirst();
    open->addResult(nextAnswer());
    open->finish();
}

std::optional<QString> FileDialogTestDouble::nextAnswer()
{
    if (m_answers.isEmpty()) {
        qCWarning(lcFileDialog) << "file dialog test double: no answer queued, cancelling";
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

}
