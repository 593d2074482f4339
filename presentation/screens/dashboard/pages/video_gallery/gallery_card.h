#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace platform {
class ClampedText;
class NetworkImage;
}

// The size a gallery text takes at a window `windowWidth` pixels wide: `large` when the window is
// wider than 900, `medium` when wider than 600, else `small`.
double galleryTextSize(double windowWidth, double large, double medium, double small);
// The window width the gallery's sizes follow (the frame's usable width).
double galleryWindowWidth();

// A grey area with a grey video icon of 40 pixels in its middle: what a gallery card shows for a
// picture that is missing or failed.
class GalleryIconPlaceholder final : public QWidget {
    Q_OBJECT
public:
    // `radius`: the corners of the picture it stands for, so that it keeps the card's shape.
    explicit GalleryIconPlaceholder(const QColor& background, double radius = 0, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    double m_radius;
};

// A card of the gallery: a white box with rounded corners and a soft shadow, a picture over the
// upper shares of its height and a bold title, centred, at most two lines, under it. The whole box
// is one button (click, Enter or Space); a press on the margin around the box is left to the card's
// parent.
class GalleryCard : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double radius = 5;
        // Depth of the shadow, in pixels.
        int elevation = 1;
        int imageShares = 7;
        int titleShares = 3;
    };
    static constexpr int kMargin = 4; // around the box
    static constexpr int kTitlePadding = 4;

    GalleryCard(const Look& look, QWidget* parent = nullptr);

    platform::NetworkImage* image() const { return m_image; }
    platform::ClampedText* titleText() const { return m_title; }
    QString title() const;
    void setTitle(const QString& title);
    void setTitleSize(double pixels);
    double titleSize() const { return m_titleSize; }
    // The white box, inside the margin.
    QRect boxRect() const;

    QSize sizeHint() const override { return { 160, 160 }; }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();

    Look m_look;
    platform::NetworkImage* m_image = nullptr;
    platform::ClampedText* m_title = nullptr;
    double m_titleSize = 12;
    bool m_pressed = false;
};
