#include "platform/widgets/image_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <optional>

#include <QCoroNetworkReply>
#include <QCoroSignal>

Q_LOGGING_CATEGORY(lcImages, "velmora.platform.images")

using namespace Qt::StringLiterals;

namespace platform {

namespace {
// Pictures as they came; the same pictures decoded would take about twenty times as much.
constexpr qint64 kMemoryCacheKiB = 16 * 1024;
constexpr qint64 kDiskCacheBytes = 100 * 1024 * 1024;
constexpr int kTransferTimeoutMs = 30000;
// How long a picture whose server says nothing about freshness is kept on disk.
constexpr int kKeepDays = 30;

QString cacheKey(const QUrl& url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

// The format the first bytes name, for the common kinds of picture: held to that format, the reader
// opens its one decoder, where guessing (or merely checking a given format) asks every image plug-in
// whether it knows the data, and so loads them all with their libraries. Empty: the reader guesses.
QByteArray formatNamedBy(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

// A reader of `data` held to the format its first bytes name (`format`, when known).
void openReader(QImageReader& reader, QBuffer& buffer, const QByteArray& format)
{
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    if (!format.isEmpty())
        reader.setFormat(format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
}

// Why an answer is no picture, before its bytes are read: a failed status, or text (an error
// page); none when it may be one.
std::optional<QString> refusedAnswer(int status, const QString& contentType)
{
    if (status < 200 || status >= 300)
        return u"HTTP status %1"_s.arg(status);
    if (contentType.trimmed().toLower().startsWith(u"text/"))
        return u"Not a picture: %1"_s.arg(contentType);
    return std::nullopt;
}

// The disk cache of the pictures. Without an expiry from the server, Qt would ask the server again
// on every later load; pictures rarely change behind one address, so a picture that comes without
// one is kept for a while, as image caches usually do. The expiry goes in as the entry is made:
// set afterwards, it would read the entry back and write it again, on the window's thread. A
// server that forbids storing (no-store) leaves no entry; must-revalidate is still honoured. An
// answer that does not decode is taken out again by the loader.
class PictureDiskCache final : public QNetworkDiskCache {
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override
    {
        if (!metaData.isValid() || metaData.expirationDate().isValid()
            || refusedAnswer(
                metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt(), contentType(metaData)))
            return QNetworkDiskCache::prepare(metaData);
        QNetworkCacheMetaData kept = metaData;
        kept.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(kKeepDays));
        return QNetworkDiskCache::prepare(kept);
    }

private:
    static QString contentType(const QNetworkCacheMetaData& metaData)
    {
        for (const QNetworkCacheMetaData::RawHeader& header : metaData.rawHeaders()) {
            if (header.first.compare("content-type", Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(header.second);
        }
        return {};
    }
};

// For the log: no query string, which may carry tokens.
QString logUrl(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}
}

// One request in flight, shared by everyone who asks for its address meanwhile.
class ImageLoader::Pending : public QObject {
    Q_OBJECT
public:
    PictureResult result;
Q_SIGNALS:
    void done();
};

QImage ImageLoader::Picture::decode() const
{
    if (data.isEmpty())
        return {};
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader;
    openReader(reader, buffer, format);
    return reader.read();
}

ImageLoader& ImageLoader::instance()
{
    static QPointer<ImageLoader> loader;
    if (!loader)
        loader = new ImageLoader(QCoreApplication::instance());
    return *loader;
}

ImageLoader::ImageLoader(QObject* parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
    , m_disk(new PictureDiskCache(this))
    , m_memory(kMemoryCacheKiB)
{
    m_disk->setCacheDirectory(diskCacheDirectory());
    m_disk->setMaximumCacheSize(kDiskCacheBytes);
    m_nam->setCache(m_disk);
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ImageLoader::~ImageLoader()
{
    // Loads still under way end now, cancelled: the manager would delete their replies without a
    // word, and whoever awaits one would wait for ever (its frame never freed).
    for (QNetworkReply* reply : m_nam->findChildren<QNetworkReply*>())
        reply->abort();
}

QString ImageLoader::diskCacheDirectory() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(u"network-images"_s);
}

bool ImageLoader::isLoadable(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http" || url.scheme() == u"https");
}

ImageLoader::Picture ImageLoader::cachedPicture(const QUrl& url) const
{
    if (const Picture* picture = m_memory.object(cacheKey(url)))
        return *picture;
    return {};
}

QCoro::Task<ImageLoader::PictureResult> ImageLoader::loadPicture(QUrl url)
{
    if (!isLoadable(url))
        co_return PictureResult { {}, u"Not an http or https address"_s };
    if (const Picture hit = cachedPicture(url); !hit.isNull())
        co_return PictureResult { hit, {} };

    const QString key = cacheKey(url);
    // The result is shared by everyone waiting for it: each takes a copy. (QCoro's co_return of an
    // lvalue moves from it, which would leave the later ones an empty success.)
    if (QSharedPointer<Pending> pending = m_pending.value(key)) {
        co_await qCoro(pending.get(), &Pending::done);
        co_return PictureResult(pending->result);
    }
    auto pending = QSharedPointer<Pending>::create();
    m_pending.insert(key, pending);
    pending->result = co_await fetch(url);
    if (pending->result.ok()) {
        const Picture& picture = pending->result.picture;
        m_memory.insert(key, new Picture(picture), int(picture.data.size() / 1024) + 1);
    }
    m_pending.remove(key);
    Q_EMIT pending->done();
    co_return PictureResult(pending->result);
}

QCoro::Task<ImageLoader::PictureResult> ImageLoader::fetch(QUrl url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setMaximumRedirectsAllowed(m_maxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    QPointer<QNetworkReply> reply = m_nam->get(request);
    connect(reply.data(), &QNetworkReply::downloadProgress, this,
        [this, url](qint64 received, qint64 total) { Q_EMIT downloadProgress(url, received, total); });
    co_await reply.data();
    if (!reply) // the manager went away with the application
        co_return PictureResult { {}, u"Cancelled"_s };
    reply->deleteLater();

    PictureResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else if (const std::optional<QString> refused = refusedAnswer(status, contentType)) {
        result.error = *refused;
    } else {
        // Its header is read here, the picture itself where it is shown.
        Picture& picture = result.picture;
        picture.data = reply->readAll();
        picture.format = formatNamedBy(picture.data);
        QByteArray bytes = picture.data;
        QBuffer buffer(&bytes);
        QImageReader reader;
        openReader(reader, buffer, picture.format);
        picture.size = reader.canRead() ? reader.size() : QSize();
        // The size it is shown at: a quarter turn of its EXIF data swaps the sides.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            picture.size.transpose();
        if (!picture.size.isValid() || picture.size.isEmpty()) {
            result.error = u"Not a picture: %1"_s.arg(reader.errorString());
            m_disk->remove(reply->url());
        }
    }
    if (!result.ok()) {
        result.picture = Picture();
        qCDebug(lcImages).noquote() << "image not loaded:" << logUrl(url) << result.error;
    }
    co_return result;
}

QCoro::Task<bool> ImageLoader::precache(QUrl url)
{
    const PictureResult result = co_await loadPicture(std::move(url));
    co_return result.ok();
}

void ImageLoader::clearMemoryCache()
{
    m_memory.clear();
}

void ImageLoader::clearCache()
{
    // A load still under way would put its picture back into the caches once it came.
    for (QNetworkReply* reply : m_nam->findChildren<QNetworkReply*>())
        reply->abort();
    m_memory.clear();
    m_disk->clear();
}

}

#include "image_loader.moc"
