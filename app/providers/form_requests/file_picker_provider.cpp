#include "app/providers/form_requests/file_picker_provider.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QSaveFile>
#include <QtConcurrent>

#include <QCoroFuture>

#include "core/data/session_guard.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/ui/file_dialog.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFilePicker, "velmora.forms.filepicker")

namespace {

// Kept as picked: documents, and pictures we cannot re-encode here.
const QStringList kKeptAsPicked { u"pdf"_s, u"doc"_s, u"docx"_s, u"txt"_s, u"heic"_s, u"page"_s };

bool isInPrivateFolder(const QString& path)
{
    const QString folder = platform::privateTempDir();
    return !folder.isEmpty() && QFileInfo(path).absolutePath() == QDir(folder).absolutePath();
}

}

FilePickerProvider::~FilePickerProvider()
{
    deleteCopyUnless({});
}

std::optional<QString> FilePickerProvider::selectedFilePath() const
{
    if (!m_selectedFile)
        return std::nullopt;
    return m_selectedFile->path;
}

QCoro::Task<> FilePickerProvider::pickFile(QStringList allowedExtensions)
{
    // A student who signed out while the dialog was open (or the copy was made) left nothing to
    // attach for the next one.
    const SessionGuard session;
    platform::FileDialogOptions options;
    options.extensions = allowedExtensions;
    QCoro::Task<std::optional<QString>> dialog = platform::FileDialog::openFile(nullptr, options);
    const std::optional<QString> path = co_await std::move(dialog);
    if (session.expired())
        co_return;
    if (!path || path->isEmpty()) {
        fail(u"No file was selected."_s);
        co_return;
    }
    ++m_latestPick;
    const QFileInfo info(*path);
    if (!info.isFile()) {
        fail(u"Unexpected error: The file could not be found."_s);
        co_return;
    }
    if (info.size() > kMaxBytes) {
        fail(u"File size exceeds 2 MB."_s);
        co_return;
    }
    if (kKeptAsPicked.contains(info.suffix().toLower())) {
        select(PickedFile { info.fileName(), info.size(), info.absoluteFilePath() }, false);
        co_return;
    }

    QCoro::Task<Compressed> compressing
        = compressImage(PickedFile { info.fileName(), info.size(), info.absoluteFilePath() });
    const Compressed compressed = co_await std::move(compressing);
    if (compressed.copy)
        select(*compressed.copy, true);
    else if (!compressed.superseded)
        fail(u"Unexpected error: "_s + compressed.error);
}

QCoro::Task<FilePickerProvider::Compressed> FilePickerProvider::compressImage(PickedFile file)
{
    // The pick this copy is for: one that is no longer the latest (or outlived a logout) writes
    // nothing, so that it cannot replace the copy of a later pick of the same name.
    const quint64 pick = m_latestPick;
    const SessionGuard session;
    // Decoding and encoding a camera photo takes long enough to freeze the window.
    QFuture<Encoded> encoding = QtConcurrent::run(&FilePickerProvider::encode, file.path);
    const Encoded encoded = co_await encoding;
    if (pick != m_latestPick || session.expired()) {
        qCDebug(lcFilePicker) << "[FilePickerProvider] a later pick replaced this one";
        Compressed superseded;
        superseded.superseded = true;
        co_return superseded;
    }
    Compressed compressed;
    compressed.error = encoded.error;
    if (compressed.error.isEmpty())
        compressed.copy = writeCopy(QFileInfo(file.path).fileName(), encoded.jpeg, &compressed.error);
    if (!compressed.copy)
        qCDebug(lcFilePicker).noquote() << "[FilePickerProvider] picture not re-encoded:" << compressed.error;
    co_return compressed;
}

FilePickerProvider::Encoded FilePickerProvider::encode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { {}, file.errorString() };
    QBuffer source;
    source.setData(file.readAll());
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true); // upright by its EXIF orientation
    QImage image = reader.read();
    if (image.isNull())
        return { {}, reader.errorString() };
    image = image.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: what was see-through becomes white, not black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "JPEG", 70))
        return { {}, u"The picture could not be encoded as JPEG"_s };
    return { jpeg, {} };
}

std::optional<PickedFile> FilePickerProvider::writeCopy(const QString& name, const QByteArray& jpeg, QString* error)
{
    const QString folder = platform::privateTempDir();
    if (folder.isEmpty()) {
        *error = u"No private temporary folder"_s;
        return std::nullopt;
    }
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
        *error = file.errorString();
        return std::nullopt;
    }
    return PickedFile { name, jpeg.size(), path };
}

void FilePickerProvider::select(PickedFile file, bool isCopy)
{
    deleteCopyUnless(file.path);
    m_copyPath = isCopy ? file.path : QString();
    m_selectedFile = std::move(file);
    m_errorMessage.clear();
    notifyListeners();
}

void FilePickerProvider::fail(const QString& message)
{
    m_errorMessage = message;
    notifyListeners();
}

void FilePickerProvider::deleteCopyUnless(const QString& keptPath)
{
    // Only a copy of our own, and only in the private folder: never a file the student picked.
    if (!m_copyPath.isEmpty() && m_copyPath != keptPath && isInPrivateFolder(m_copyPath))
        QFile::remove(m_copyPath);
    m_copyPath.clear();
}

void FilePickerProvider::removeFile()
{
    deleteCopyUnless({});
    m_selectedFile.reset();
    m_errorMessage.clear();
    notifyListeners();
}

void FilePickerProvider::clearSessionData()
{
    ++m_latestPick;
    removeFile();
}
