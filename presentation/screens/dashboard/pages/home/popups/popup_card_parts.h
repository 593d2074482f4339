#pragma once

#include <QPainter>
#include <QRegion>
#include <QSize>
#include <QWidget>

namespace platform {
class CircularProgressIndicator;
}

// The pieces of the popups' cards: the white card, its rounded clip and shadow, and the spinner of
// a picture still loading.
namespace popup_card {

// The white card; what it holds is clipped to its rounded corners where it touches them.
class PopupCard final : public QWidget {
public:
    PopupCard(int radius, QWidget* parent);
    int radius() const { return m_radius; }
    // Keeps `media` (a child that reaches the card's sides) clipped to the card's rounded top
    // and/or bottom corners, whatever size its layout gives it.
    void clipToCorners(QWidget* media, bool top, bool bottom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void clip();

    int m_radius;
    QWidget* m_media = nullptr;
    bool m_top = false;
    bool m_bottom = false;
};

// The region of a `size` box whose top and/or bottom corners are rounded by `radius`.
QRegion roundedRegion(QSize size, int radius, bool top, bool bottom);

// Rings of falling opacity around `box` moved down by `offset`: a blurred shadow.
void paintShadow(QPainter& p, const QRectF& box, double radius, int blur, int offset, int alpha);

// The spinner of a picture still loading, centred in its area, at most `spinnerSize` across.
class ImageLoading final : public QWidget {
public:
    explicit ImageLoading(int spinnerSize, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_spinnerSize;
    platform::CircularProgressIndicator* m_spinner;
};

}
