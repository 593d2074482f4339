#include "platform/print/print_module.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// Pages go to the printer as pictures of this resolution at most: finer gains nothing on paper
// and a page at a printer's 1200 dpi would take half a gigabyte.
constexpr double kMaxDotsPerInch = 300;

}

QFuture<PrintResult> PrintModule::print(QWidget* parent, QByteArray pdf, QString jobName)
{
    auto promise = std::make_shared<QPromise<PrintResult>>();
    promise->start();
    QFuture<PrintResult> done = promise->future();
    auto settle = [promise](PrintResult result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(result));
        promise->finish();
    };

    // The dialog owns the printer it sets up: both go when the dialog has answered.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFullPage(true);
    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setWindowTitle(QStringLiteral("Print ") + jobName);
    QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog, printer, pdf, settle](int code) {
        dialog->deleteLater();
        if (code != QDialog::Accepted) {
            settle({ PrintOutcome::Cancelled, {} });
            return;
        }
        const QString error = printPages(pdf, printer.get());
        settle(error.isEmpty() ? PrintResult { PrintOutcome::Printed, {} } : PrintResult::failed(error));
    });
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle({ PrintOutcome::Cancelled, {} }); });
    dialog->open();
    return done;
}

QString PrintModule::printPages(const QByteArray& pdf, QPrinter* printer)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return QStringLiteral("The document cannot be read for printing.");

    QPainter painter;
    if (!painter.begin(printer))
        return QStringLiteral("The printer cannot be started.");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dpi = std::min<double>(printer->resolution(), kMaxDotsPerInch);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer->newPage()) {
            painter.end();
            return QStringLiteral("The printer refused page %1.").arg(page + 1);
        }
        const QSizeF points = document.pagePointSize(page);
        const QImage picture = document.render(page, (points * dpi / 72.0).toSize());
        if (picture.isNull()) {
            painter.end();
            return QStringLiteral("Page %1 cannot be drawn.").arg(page + 1);
        }
        // The page scaled to the paper, whatever size the printer has, and centred on it.
        const QRectF paper = painter.viewport();
        const QSizeF fitted = points.scaled(paper.size(), Qt::KeepAspectRatio);
        const QRectF target(paper.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, picture);
    }
    if (!painter.end())
        return QStringLiteral("The printer did not finish the document.");
    return {};
}

}
