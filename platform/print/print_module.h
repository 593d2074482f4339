#pragma once

#include <QObject>

#include "platform/modules/print_service.h"

namespace platform {

// The print dialog of Qt Print Support and the pages of a PDF drawn by Qt PDF.
class PrintModule final : public QObject, public PrintFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraPrintFactory_iid)
    Q_INTERFACES(platform::PrintFactory)
public:
    QFuture<PrintResult> print(QWidget* parent, QByteArray pdf, QString jobName) override;
    QString printPages(const QByteArray& pdf, QPrinter* printer) override;
};

}
