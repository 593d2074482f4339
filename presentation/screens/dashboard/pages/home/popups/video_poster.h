#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace platform {
class CircularProgressIndicator;
class NetworkImage;
}

// What covers a popup's video until its player is ready: a blue gradient, the video's picture
// (when one is known) fading in over it, a light veil and a spinner in the middle.
class VideoPoster final : public QWidget {
    Q_OBJECT
public:
    explicit VideoPoster(std::optional<QString> poster, QWidget* parent = nullptr);

    const std::optional<QString>& poster() const { return m_poster; }
    void setPoster(const std::optional<QString>& poster);
    platform::NetworkImage* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QString> m_poster;
    platform::NetworkImage* m_image;
    QGraphicsOpacityEffect* m_imageOpacity;
    QPropertyAnimation* m_imageFade;
    QWidget* m_veil;
    platform::CircularProgressIndicator* m_spinner;
};
