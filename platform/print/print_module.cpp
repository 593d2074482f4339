#include "platform/print/print_module.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace platform {

QFuture<PrintResult> PrintModule::print(QWidget* parent, PrintPages pages, QString jobName)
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
    QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog, printer, pages, settle](int code) {
        dialog->deleteLater();
        if (code != QDialog::Accepted) {
            settle({ PrintOutcome::Cancelled, {} });
            return;
        }
        const QString error = printPages(pages, printer.get());
        settle(error.isEmpty() ? PrintResult { PrintOutcome::Printed, {} } : PrintResult::failed(error));
    });
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle({ PrintOutcome::Cancelled, {} }); });
    dialog->open();
    return done;
}

QString PrintModule::printPages(const PrintPages& pages, QPrinter* printer)
{
    if (pages.count < 1 || !pages.draw || pages.pageSize.isEmpty())
        return QStringLiteral("The document has no pages to print.");
    // One painter unit a point, as the pages were laid out and measured; the printer still prints
    // at its own resolution, as the text and the lines go to it as outlines.
    printer->setResolution(72);
    QPainter painter;
    if (!painter.begin(printer))
        return QStringLiteral("The printer cannot be started.");
    for (int page = 0; page < pages.count; ++page) {
        if (page > 0 && !printer->newPage()) {
            painter.end();
            return QStringLiteral("The printer refused page %1.").arg(page + 1);
        }
        // The page scaled to the paper, whatever size the printer has, and centred on it.
        const QRectF paper = painter.viewport();
        const double scale = std::min(paper.width() / pages.pageSize.width(), paper.height() / pages.pageSize.height());
        const QSizeF fitted = pages.pageSize * scale;
        painter.save();
        painter.translate(paper.center() - QPointF(fitted.width() / 2, fitted.height() / 2));
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(QPointF(), pages.pageSize));
        pages.draw(painter, page);
        painter.restore();
    }
    if (!painter.end())
        return QStringLiteral("The printer did not finish the document.");
    return {};
}

}
