#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class QNetworkAccessManager;
class QNetworkDiskCache;

namespace platform {

// The process-wide loader of pictures from the network: one QNetworkAccessManager with a disk
// cache under the user's cache folder, and a memory cache of the pictures as they came (PNG,
// JPEG, ...), which take a small share of the memory their decoded images would: whoever shows a
// picture decodes it, at the size it is shown at. Only http and https addresses are fetched;
// redirects are followed up to a limit (never from https down to http). A body that is not a
// picture (an HTML error page, for instance) is a failure.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    // A picture as it came, with the format its first bytes name (empty when they name none and
    // the reader had to find it out).
    struct Picture {
        QByteArray data;
        QByteArray format;
        QSize size; // as it is shown, from its header
        bool isNull() const { return data.isEmpty(); }
        // The whole picture, as Qt reads it (turned as its EXIF data says); null when the data does
        // not decode after all.
        QImage decode() const;
    };
    struct PictureResult {
        Picture picture;
        QString error; // empty on success
        bool ok() const { return error.isEmpty(); }
    };

    // Created on first use and owned by the application object.
    static ImageLoader& instance();

    static bool isLoadable(const QUrl& url); // a valid http or https address

    // The picture for `url` if it is in the memory cache, else a null one.
    Picture cachedPicture(const QUrl& url) const;
    // The picture from the memory cache, the disk cache or the network, in that order. Callers
    // asking for one address at the same time share one request. Never throws.
    QCoro::Task<PictureResult> loadPicture(QUrl url);
    // Puts `url` into both caches; true when it loaded.
    QCoro::Task<bool> precache(QUrl url);

    void clearMemoryCache();
    void clearCache(); // memory and disk
    void setMaxRedirects(int hops) { m_maxRedirects = hops; }
    int maxRedirects() const { return m_maxRedirects; }
    QString diskCacheDirectory() const;

Q_SIGNALS:
    // Bytes of the picture at `url` (the address as asked for) that have come from the network so
    // far; `total` is -1 while the size is not known. Not said for a picture from a cache.
    void downloadProgress(const QUrl& url, qint64 received, qint64 total);

private:
    explicit ImageLoader(QObject* parent);
    ~ImageLoader() override;
    class Pending;
    QCoro::Task<PictureResult> fetch(QUrl url);

    QNetworkAccessManager* m_nam = nullptr;
    QNetworkDiskCache* m_disk = nullptr;
    QCache<QString, Picture> m_memory; // cost: KiB of data
    QHash<QString, QSharedPointer<Pending>> m_pending;
    int m_maxRedirects = 5;
};

}
