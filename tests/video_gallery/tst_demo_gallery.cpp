/*
 * Walks the demo backend's video gallery over local HTTP requests. initTestCase() starts the
 * backend, points the app at it and signs in; categories() then takes the codes from the
 * dashboard, fetches each category through VideoGalleryProvider and checks its videos, loading
 * their pictures and asking for the Vimeo player pages. The backend object and the signed-in state
 * carry over from the first slot to the second.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include "../support/demo_sign_in.h"
#include "core/models/json_reader.h"
#include "gallery_support.h"
#include "platform/widgets/image_loader.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"

using namespace Qt::StringLiterals;

// The demo student's gallery as the demo backend serves it: a welcome link, categories of three
// to five videos of both kinds with their pictures, and the player page of every Vimeo video.
class TstDemoGallery final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void categories();

private:
    std::unique_ptr<DemoBackend> m_backend;
};

void TstDemoGallery::initTestCase()
{
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // The address is known only once the stub listens, and is set before the providers are renewed
    // and the sign-in is sent.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
    shell::ShellFixture::freshProviders();
    const QJsonObject record = signInAtDemoBackend();
    QVERIFY(!record.value(u"token"_s).toString().isEmpty());
    QVERIFY(!record.value(u"welcome_video_link"_s).toString().isEmpty());
}

void TstDemoGallery::categories()
{
    const QJsonObject dashboard = m_backend->dashboardAt(QDateTime::currentDateTime());
    const QJsonArray categories = dashboard.value(u"vle_video"_s).toArray();
    QVERIFY(!categories.isEmpty());
    QNetworkAccessManager network;
    VideoGalleryProvider& provider = platform::ProviderRegistry::global().of<VideoGalleryProvider>();
    for (const QJsonValue category : categories) {
        // The code may be a number in the JSON, but the provider takes text; a value without a
        // text form becomes an empty code.
        const QString code = jsonTextForm(category.toObject().value(u"codee"_s)).value_or(QString());
        QCoro::waitFor(provider.getGalleryCategoryData(code));
        const QList<VleVideoLink> videos = provider.videos();
        QVERIFY2(videos.size() >= 3 && videos.size() <= 5, qPrintable(code));
        QSet<bool> kinds; // YouTube or not
        for (const VleVideoLink& video : videos) {
            const auto kind = VideoPlayerWidget::componentFor(video.videoType().value_or(QString()));
            kinds.insert(kind == VideoPlayerWidget::Component::YouTube);
            // A video without a picture is passed over; one with a picture must point at this
            // backend's own /demo/ folder.
            if (const QString image = video.imageLink().value_or(QString()); !image.isEmpty()) {
                QVERIFY2(image.startsWith(m_backend->stub().origin() + u"/demo/"_s), qPrintable(image));
                const auto loaded = QCoro::waitFor(platform::ImageLoader::instance().loadPicture(QUrl(image)));
                QVERIFY2(loaded.ok() && !loaded.picture.decode().isNull(), qPrintable(image));
            }
            if (kind == VideoPlayerWidget::Component::Vimeo) {
                const QString id = VideoPlayerWidget::extractVimeoId(video.videoLink().value_or(QString()));
                QNetworkReply* reply
                    = network.get(QNetworkRequest(QUrl(m_backend->stub().origin() + u"/video/"_s + id)));
                QCoro::waitFor(qCoro(reply).waitForFinished());
                QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
                // The reply from get() belongs to the caller.
                reply->deleteLater();
            }
        }
        // A set of bool holds two entries only when the category had both a YouTube video and
        // another one.
        QCOMPARE(kinds.size(), 2);
    }
}

QTEST_MAIN(TstDemoGallery)
#include "tst_demo_gallery.moc"
