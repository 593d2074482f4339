#include "program_icon.h"

#include <QDir>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace programicon {

namespace {

const QDir& pictureFolder()
{
    static const QDir folder(QStringLiteral(":/velmora"));
    return folder;
}

// One picture of the icon, read as PNG by name (guessing the format of a picture loads every image
// plug-in there is).
QImage readPicture(const QString& name)
{
    QImageReader reader(pictureFolder().filePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Every picture of the icon, in the order of their names.
QList<QImage> readPictures()
{
    // Chosen by name, not by a name filter: QDir matches those with regular expressions, whose
    // engine nothing else at start needs.
    QList<QImage> images;
    for (const QString& name : pictureFolder().entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith(QLatin1StringView("app_icon_")) || !name.endsWith(QLatin1StringView(".png")))
            continue;
        images << readPicture(name);
    }
    return images;
}

// The icon's pictures by size: those read at start are given out once, as they are (not
// premultiplied, the form the window system is handed), then forgotten; any other ask reads the
// picture of the size that fits from the resources.
class Engine final : public QIconEngine {
public:
    explicit Engine(QList<QImage> first)
        : m_first(std::move(first))
    {
        for (const QImage& image : m_first)
            m_sizes << image.size();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSize fit = fittingSize(size);
        if (fit.isEmpty())
            return {};
        QImage image;
        const auto first
            = std::find_if(m_first.begin(), m_first.end(), [&fit](const QImage& i) { return i.size() == fit; });
        if (first != m_first.end()) {
            image = *first;
            m_first.erase(first);
        } else {
            image = readPicture(QStringLiteral("app_icon_%1.png").arg(fit.width()));
        }
        if (image.size() != size && image.width() > size.width())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(image, Qt::NoFormatConversion);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override
    {
        auto* copy = new Engine({});
        copy->m_sizes = m_sizes;
        return copy;
    }

    QString key() const override { return QStringLiteral("velmora_program_icon"); }

private:
    // The smallest picture at least `size` large, else the largest.
    QSize fittingSize(const QSize& size) const
    {
        QSize best;
        for (const QSize& candidate : m_sizes) {
            const bool covers = candidate.width() >= size.width() && candidate.height() >= size.height();
            const bool bestCovers = best.isValid() && best.width() >= size.width() && best.height() >= size.height();
            if (!best.isValid() || (covers && (!bestCovers || candidate.width() < best.width()))
                || (!covers && !bestCovers && candidate.width() > best.width()))
                best = candidate;
        }
        return best;
    }

    QList<QImage> m_first;
    QList<QSize> m_sizes;
};

}

QIcon icon()
{
    return QIcon(new Engine(readPictures()));
}

}
