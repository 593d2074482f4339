#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "platform/widgets/image_loader.h"

class QPainterPath;

namespace platform {

// A picture from the network (through ImageLoader's caches), scaled into the widget. While it
// loads the widget shows its loading placeholder, after a failure its error placeholder. An empty,
// invalid or non-http(s) address fails at once; a picture already in the memory cache shows at once.
// The picture is decoded when it is first painted, and only its copy at the painted size is kept
// (a picture never painted, in a closed drawer or below the fold, is never decoded); data that
// turns out not to decode then makes the widget fail.
//
// A placeholder is either a widget of the caller's (it then fills the image's area and the image
// owns it) or an icon drawn centred at a fraction of the area's smaller side over an optional
// background, clipped like the picture: for a grey circle with a person icon of half the diameter
// use setClip(Clip::Circle) and setLoadingPlaceholder(personIcon, 0.5, grey).
class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Loaded, Failed };
    Q_ENUM(State)
    enum class Fit {
        Cover, // fills the area, cropping what does not fit
        Contain, // shows all of the picture, inside the area
        Fill, // stretched to the area, whatever its proportions
    };
    enum class Clip {
        None,
        Circle, // the largest circle centred in the area
        Rounded, // the area with rounded corners
    };

    explicit NetworkImage(QWidget* parent = nullptr);
    ~NetworkImage() override;

    void setUrl(const QUrl& url);
    QUrl url() const { return m_url; }
    State state() const { return m_state; }
    // The whole picture, decoded now; null unless loaded.
    QImage image() const;
    // Its size in pixels as it is shown, without decoding it; empty unless loaded.
    QSize pictureSize() const { return m_picture.size; }
    QString errorString() const { return m_error; }
    // The share of the picture downloaded so far (0 to 1) while it loads and its size is known;
    // none otherwise.
    std::optional<double> progress() const;

    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    void setClip(Clip clip, qreal radius = 0);
    Clip clip() const { return m_clip; }

    void setLoadingPlaceholder(QWidget* widget);
    void setLoadingPlaceholder(const QIcon& icon, qreal fraction = 1.0, const QColor& background = QColor());
    void setErrorPlaceholder(QWidget* widget);
    void setErrorPlaceholder(const QIcon& icon, qreal fraction = 1.0, const QColor& background = QColor());
    // The placeholder widget shown now, if the current placeholder is a widget.
    QWidget* currentPlaceholderWidget() const;

    // Puts a picture into the caches ahead of its use; ImageLoader::precache without the result.
    static void precache(const QUrl& url);

Q_SIGNALS:
    void stateChanged(platform::NetworkImage::State state);
    void loaded();
    void failed(const QString& error);
    // While loading from the network: bytes come so far and the total (-1 while not known).
    void downloadProgress(qint64 received, qint64 total);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Placeholder {
        QPointer<QWidget> widget;
        QIcon icon;
        qreal fraction = 1.0;
        QColor background;
    };
    QCoro::Task<> fetch(QUrl url);
    void setState(State state);
    void fail(const QString& error);
    void setPlaceholderWidget(Placeholder& slot, QWidget* widget);
    void setPlaceholderIcon(Placeholder& slot, const QIcon& icon, qreal fraction, const QColor& background);
    void updatePlaceholders();
    const Placeholder* currentPlaceholder() const;
    QRectF area() const;
    QPainterPath clipPath() const;
    // Where the picture goes inside area() and its size in device pixels; none while there is no
    // area to draw in.
    struct Placement {
        QRectF target;
        QSize pixels;
    };
    std::optional<Placement> placement() const;

    QUrl m_url;
    State m_state = State::Empty;
    ImageLoader::Picture m_picture;
    QString m_error;
    Fit m_fit = Fit::Cover;
    Clip m_clip = Clip::None;
    qreal m_radius = 0;
    Placeholder m_loading;
    Placeholder m_failed;
    QPixmap m_scaled; // the picture at the painted size, kept between paints
    bool m_pressed = false;
    qint64 m_received = 0;
    qint64 m_total = -1;
    bool m_followsProgress = false;
};

}
