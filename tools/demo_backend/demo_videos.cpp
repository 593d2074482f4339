#include "demo_backend.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int kThumbnails = 8;

// A thumbnail of the gallery: a gradient with a play mark, in one of a few colours.
QByteArray galleryThumbnail(int number)
{
    static const QList<QColor> colours { QColor(0x20, 0x41, 0x84), QColor(0x9E, 0x62, 0xB9), QColor(0x2E, 0x7D, 0x32),
        QColor(0xD7, 0x83, 0x4F), QColor(0x00, 0x83, 0x8F), QColor(0xC6, 0x28, 0x28) };
    const QColor colour = colours.at(number % colours.size());
    QImage image(480, 270, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 480, 270);
    gradient.setColorAt(0, colour.lighter(135));
    gradient.setColorAt(1, colour.darker(130));
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(240, 135), 44, 44);
    p.setBrush(colour.darker(110));
    const QPointF play[] = { QPointF(226, 112), QPointF(226, 158), QPointF(264, 135) };
    p.drawPolygon(play, 3);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}

// The clip that the video popup's page names, made at build time beside the program; the
// gallery's videos by category, their thumbnails and the video site's player page for each of its
// videos (the tests' stand-in).
void DemoBackend::serveVideos()
{
    m_stub.serveFile(u"/demo/media/orientation_clip.mp4"_s, QStringLiteral(VELMORA_DEMO_CLIP), "video/mp4");
    for (int i = 1; i <= kThumbnails; ++i)
        m_stub.serveBytes(u"/demo/images/gallery/%1.png"_s.arg(i), galleryThumbnail(i), "image/png");

    const QJsonObject gallery = data(u"gallery"_s);
    for (const QJsonValue list : gallery)
        for (const QJsonValue entry : list.toArray()) {
            const QJsonObject video = entry.toObject();
            if (video.value(u"video_type"_s).toString().trimmed().compare(u"youtube"_s, Qt::CaseInsensitive) == 0)
                continue;
            const QStringList path
                = QUrl(video.value(u"video_link"_s).toString()).path().split(u'/', Qt::SkipEmptyParts);
            if (!path.isEmpty())
                m_stub.serveFile(u"/video/"_s + path.last(), QStringLiteral(VELMORA_VIMEO_STAND_IN), "text/html");
        }

    m_stub.setHandler(u"vle_videos"_s, QString(), [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        const QString code = r.value(u"code"_s);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"ok"_s },
            { u"vle_video_link"_s, data(u"gallery"_s).value(code).toArray() } });
    });
}
