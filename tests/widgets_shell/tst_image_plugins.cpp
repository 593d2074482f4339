#include <QFile>
#include <QTest>

#include <QCoroTask>

#include "backend_stub.h"
#include "platform/widgets/image_loader.h"

using namespace Qt::StringLiterals;
using platform::ImageLoader;

// A program of its own: writing a picture, as the other image tests do to make theirs, loads every
// image plug-in into the process for good, and this test reads which are loaded.
class TstImagePlugins final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aPngOpensNoImagePlugin();
};

void TstImagePlugins::aPngOpensNoImagePlugin()
{
    // Three by two pixels of one colour (200, 30, 60), written without Qt.
    const QByteArray png
        = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGM4IWfzH4YZk"
                                 "DkAo98Mxxs6SR4AAAAASUVORK5CYII=");
    BackendStub stub;
    QVERIFY(stub.listenLocal() != 0);
    stub.serveBytes(u"/img/red.png"_s, png, "image/png");

    // Qt reads PNG itself; asked to guess a picture's format (or to check one it is given), it asks
    // every image plug-in there is, and so maps them all with their libraries for the rest of the run.
    const ImageLoader::PictureResult result
        = QCoro::waitFor(ImageLoader::instance().loadPicture(QUrl(stub.origin() + u"/img/red.png"_s)));
    QVERIFY(result.ok());
    const QImage image = result.picture.decode();
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(image.pixelColor(2, 1), QColor(200, 30, 60));
    QFile maps(u"/proc/self/maps"_s);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("/imageformats/"));
}

QTEST_MAIN(TstImagePlugins)
#include "tst_image_plugins.moc"
