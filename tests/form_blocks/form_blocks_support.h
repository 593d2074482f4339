#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSize>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "app/providers/form_requests/file_picker_provider.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/ui/file_dialog.h"

namespace formtest {

// Names unique to this test process: the private folder is shared with every other test that
// runs alongside.
inline QString uniqueName(const QString& name)
{
    return QStringLiteral("fb%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
}

inline QString copyPathFor(const QString& fileName)
{
    return QDir(platform::privateTempDir()).filePath(fileName);
}

// A picture whose upper half is `top` and lower half `bottom`.
inline QImage twoTone(QSize size, QColor top, QColor bottom)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(bottom);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, size.width(), size.height() / 2), top);
    return image;
}

inline bool writeImage(const QString& path, const QImage& image, const QByteArray& format,
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QImageWriter writer(path, format);
    writer.setTransformation(transformation);
    return writer.write(image);
}

inline bool writeBytes(const QString& path, qint64 size, char fill = 'x')
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, fill)) == size;
}

// Runs a pick that the installed test double answers with `path` (none: a cancel).
inline void pickNow(FilePickerProvider& picker, platform::FileDialogTestDouble& dialogs,
    const std::optional<QString>& path, const QStringList& extensions)
{
    if (path)
        dialogs.answerPath(*path);
    else
        dialogs.answerCancel();
    QCoro::waitFor(picker.pickFile(extensions));
}

inline const QStringList kInquiryTypes { QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
    QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("page"),
    QStringLiteral("heic") };

}
