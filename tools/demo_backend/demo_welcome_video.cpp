#include "demo_backend.h"

using namespace Qt::StringLiterals;

// The welcome video: the stand-in for the video site's player interface and the video's poster
// (the program's YouTube hosts point here), and the report that the student has watched it.
void DemoBackend::installWelcomeVideo()
{
    m_stub.serveFile(u"/iframe_api"_s, QStringLiteral(VELMORA_YOUTUBE_STAND_IN), "text/javascript");
    m_stub.serveFile(u"/vi/%1/hqdefault.jpg"_s.arg(QString::fromLatin1(welcomeVideoId)),
        m_dataDirectory + u"/public/images/popup_welcome.png"_s, "image/png");
    m_stub.setHandler(u"video_disable"_s, QString(), [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Welcome video watched"_s } });
    });
}
