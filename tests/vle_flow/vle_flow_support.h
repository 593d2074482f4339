#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

#include "face_service_stub.h"
#include "platform/camera_test_double/camera_test_double.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "../dashboard_shell/shell_support.h"

namespace vle {

using namespace Qt::StringLiterals;

// The settings the backend gives every student, with the face service's address and key: without
// them a face page says that the server failed.
inline QJsonObject faceServiceSettings(const FaceServiceStub& face)
{
    return QJsonObject { { u"face_verification"_s,
        QJsonArray { QJsonObject {
            { u"url"_s, face.url() }, { u"key"_s, QString::fromLatin1(FaceServiceStub::defaultKey) } } } } };
}

inline bool mapped(const char* library)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// A picture for the camera test double: a face-sized disc on a coloured ground, wider than high
// as a camera's picture is.
inline QString writeCameraPicture(const QString& dir)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(0x3B, 0x5B, 0x7A));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xB9, 0x8E));
    p.drawEllipse(QPointF(640, 330), 170, 220);
    p.setBrush(QColor(0x2A, 0x2A, 0x2A));
    p.drawEllipse(QPointF(580, 290), 22, 14);
    p.drawEllipse(QPointF(700, 290), 22, 14);
    p.end();
    QString path = QDir(dir).filePath(u"camera_picture.png"_s);
    image.save(path);
    return path;
}

// A window that holds one page and fills itself with it.
struct PageWindow {
    std::unique_ptr<QWidget> window;

    template <typename Page> Page* open(Page* page, QSize size)
    {
        shell::setWindowSize(size);
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window->show();
        return page;
    }
    void close() { window.reset(); }
};

}
