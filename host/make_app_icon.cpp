// Build tool: renders the logo into the program's icon, once per size, as one Windows icon file
// (app_icon.ico, for the executable's resources) and one PNG per size (app_icon_<N>.png, for the
// window icon and the icon themes of Linux desktops).
//
//   velmora_make_app_icon LOGO.svg OUTPUT_DIR SIZE...
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>
#include <vector>

#include "app_icon_picture.h"

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon image as a device-independent bitmap: a header of a bitmap twice as high as the image,
// the 32-bit BGRA rows from the bottom up, then the 1-bit mask (set where fully transparent, for
// programs that ignore the alpha channel), each mask row padded to 32 bits.
QByteArray bitmap(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x])) << quint8(qAlpha(row[x]));
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return bytes;
}

// The icon file: a directory of the images, then the images. The largest sizes go in as PNG, as
// the shell expects them; the others as bitmaps, which every reader of icons understands.
QByteArray iconFile(const std::vector<QImage>& images)
{
    std::vector<QByteArray> data;
    data.reserve(images.size());
    for (const QImage& image : images)
        data.push_back(image.width() >= 256 ? png(image) : bitmap(image));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * quint32(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0: the field has one byte.
        const auto side = quint8(images[i].width() >= 256 ? 0 : images[i].width());
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(data[i].size()) << offset;
        offset += quint32(data[i].size());
    }
    for (const QByteArray& d : data)
        out.writeRawData(d.constData(), int(d.size()));
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LOGO.svg OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer logo(QString::fromLocal8Bit(argv[1]));
    if (!logo.isValid()) {
        std::fprintf(stderr, "cannot read the logo %s\n", argv[1]);
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[2]);
        return 1;
    }
    std::vector<QImage> images;
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 256) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        images.push_back(appIconPicture(logo, size));
        if (!write(dir.filePath(QStringLiteral("app_icon_%1.png").arg(size)), png(images.back())))
            return 1;
    }
    return write(dir.filePath(QStringLiteral("app_icon.ico")), iconFile(images)) ? 0 : 1;
}
