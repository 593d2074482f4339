#pragma once

#include <QObject>

#include "platform/modules/print_service.h"

namespace platform {

// The print dialog of Qt Print Support, and a document's pages drawn onto the chosen printer.
class PrintModule final : public QObject, public PrintFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraPrintFactory_iid)
    Q_INTERFACES(platform::PrintFactory)
public:
    QFuture<PrintResult> print(QWidget* parent, PrintPages pages, QString jobName) override;
    QString printPages(const PrintPages& pages, QPrinter* printer) override;
};

}
