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
// cache under the user's cache folder, and a memory cache of decoded images. Only http and https
// addresses are fetched; redirects are followed up to a limit (never from https down to http).
// A body that is not a decodable picture (an HTML error page, for instance) is a failure.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    struct Result {
        QImage image;
        QString error; // empty on success
        bool ok() const { return error.isEmpty(); }
    };

    // Created on first use and owned by the application object.
    static ImageLoader& instance();

    static bool isLoadable(const QUrl& url); // a valid http or https address

    // The decoded picture for `url` if it is in the memory cache, else a null image.
    QImage cached(const QUrl& url) const;
    // The picture from the memory cache, the disk cache or the network, in that order. Callers
    // asking for one address at the same time share one request. Never throws.
    QCoro::Task<Result> load(QUrl url);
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
    QCoro::Task<Result> fetch(QUrl url);
    void keepOnDisk(const QUrl& url);

    QNetworkAccessManager* m_nam = nullptr;
    QNetworkDiskCache* m_disk = nullptr;
    QCache<QString, QImage> m_memory;
    QHash<QString, QSharedPointer<Pending>> m_pending;
    int m_maxRedirects = 5;
};

}
