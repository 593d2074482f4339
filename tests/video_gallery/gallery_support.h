/*
 * Builds the replies, pictures and window that the gallery tests run on. The free functions make
 * JSON in the shape the provider and screens read, and GalleryFixture scripts such answers into
 * the stub of its shell fixture, signs a student in and opens a page in a navigator of its own.
 * start() comes once, then signIn() and the answers before open(), and close() at the end of a
 * test.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "../home/home_support.h"
#include "app/providers/video_gallery_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"

namespace gallery {

using namespace Qt::StringLiterals;

inline QJsonObject video(const QString& title, const QString& link, const QString& type,
    const QString& image = QString(), const QString& description = QString())
{
    QJsonObject v { { u"cate_name"_s, title }, { u"video_link"_s, link }, { u"video_type"_s, type } };
    // Null and empty differ here: a null argument leaves the key out of the entry, while an empty
    // or blank one is sent as it stands.
    if (!image.isNull())
        v.insert(u"image_link"_s, image);
    if (!description.isNull())
        v.insert(u"description"_s, description);
    return v;
}

inline StubAnswer videosReply(const QJsonArray& videos)
{
    return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"vle_video_link"_s, videos } });
}

inline QJsonObject category(int code, const QString& name, const QString& image = QString())
{
    // A null image still writes image_link, as an empty text, whereas video() leaves the key out.
    return QJsonObject { { u"codee"_s, code }, { u"cate_name"_s, name }, { u"image_link"_s, image } };
}

// A PNG of `size` in one colour with a lighter band, as a thumbnail.
inline QByteArray thumbnailPng(const QColor& colour, QSize size = QSize(320, 180))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    // At 320 x 180 the band starts at row 120 and is 60 high.
    p.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 3), colour.lighter(140));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The signed-in student's backend and a window whose root navigator shows the test's page.
struct GalleryFixture {
    shell::ShellFixture shell;

    void start()
    {
        shell.startBackend();
        shell.scriptDefaults();
    }

    // A fresh set of providers for a signed-in student, with a welcome link stored or not.
    void signIn(const QString& welcomeLink = QString())
    {
        // Earlier requests are forgotten, so videoRequests() counts from this sign-in.
        shell.stub.clearRequests();
        shell::ShellFixture::freshProviders();
        QJsonObject record = shell::loginRecord();
        record.insert(u"welcome_video_link"_s, welcomeLink);
        shell::ShellFixture::signIn(record);
        platform::PreferenceStore::instance().setString(PreferenceKeys::welcomeVideoLink, welcomeLink);
    }

    void answerDashboard(const QJsonArray& categories)
    {
        shell.answerByDefault(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
            StubAnswer::json(home::dashboardRecord(QJsonObject { { u"vle_video"_s, categories } })));
    }

    void answerVideos(const StubAnswer& answer) { shell.answerByDefault(u"vle_videos"_s, QString(), answer); }

    QList<RecordedRequest> videoRequests() const { return shell.stub.requestsTo(u"vle_videos"_s); }

    // Looked up at each call, because signIn() renews the providers; fetch it again after one.
    VideoGalleryProvider& provider() const { return platform::ProviderRegistry::global().of<VideoGalleryProvider>(); }

    QWidget* open(QSize size, std::function<QWidget*()> build)
    {
        shell::setWindowSize(size);
        shell.window = std::make_unique<QWidget>();
        shell.window->resize(size);
        shell.nav = new platform::Navigator(shell.window.get());
        shell.nav->setRouteGenerator(&AppRouter::generateRoute);
        shell.nav->setGeometry(QRect(QPoint(0, 0), size));
        platform::Navigator::setRoot(shell.nav);
        new platform::BackKeys(shell.window.get());
        shell.nav->push(std::make_unique<platform::Route>(std::move(build)));
        shell.window->show();
        shell.window->activateWindow();
        // A window that is not exposed within the wait gives null, which the callers' qobject_cast
        // passes on to their QVERIFY.
        if (!QTest::qWaitForWindowExposed(shell.window.get()))
            return nullptr;
        return top();
    }

    QWidget* top() const
    {
        platform::Route* route = shell.nav ? shell.nav->currentRoute() : nullptr;
        return route ? route->widget() : nullptr;
    }

    void close()
    {
        // The window goes before the registry is emptied, so that no page outlives the providers
        // it reads.
        shell.closeWindow();
        platform::ProviderRegistry::global().clear();
    }
};

}
