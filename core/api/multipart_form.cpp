/*
 * Builds the body of a POST from its fields, taking file contents from memory or leaving them to
 * be read from disk during sending. The form owns the files it opened, so it must live until the
 * reply has finished.
 */
#include "core/api/multipart_form.h"

#include <QFile>
#include <QHttpMultiPart>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QByteArray dispositionValue(const QString& text)
{
    // Quotes and line breaks would end the header value early.
    QByteArray bytes = text.toUtf8();
    // The name a"b is written as a%22b.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

}

std::unique_ptr<QHttpMultiPart> buildMultipartForm(const ApiFields& fields)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + dispositionValue(name) + '"';
        if (const ApiFile* file = value.file()) {
            disposition += "; filename=\"" + dispositionValue(file->fileName) + '"';
            part.setRawHeader("Content-Type", file->contentType);
            if (file->path.isEmpty()) {
                part.setBody(file->bytes);
            } else {
                // setBodyDevice does not take ownership, so the form is the parent: the file stays
                // open while it is sent and is closed with the form, also when the throw below
                // discards a half-built one.
                auto* device = new QFile(file->path, form.get());
                if (!device->open(QIODevice::ReadOnly))
                    throw std::runtime_error(
                        QString(u"Cannot read the file "_s + file->fileName + u": "_s + device->errorString())
                            .toStdString());
                part.setBodyDevice(device);
            }
        } else {
            part.setBody(value.text().toUtf8());
        }
        part.setRawHeader("Content-Disposition", disposition);
        form->append(part);
    }
    return form;
}
