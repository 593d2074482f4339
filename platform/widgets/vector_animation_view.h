#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace platform {

class VectorAnimation;

// Plays a vector animation (a Lottie JSON file) in an endless loop.
//
// The animation is scaled to fit the contents rectangle with its aspect ratio kept and centred in
// it; whatever the animation leaves transparent shows the parent's background, so the view can sit
// on any coloured page. Each frame is rendered once into an image at the frame rate of the file.
//
// Playback follows visibility: the view plays only while it is shown, and pauses when it, one of
// its ancestors or its window is hidden or minimised; it resumes at the frame where it stopped.
// A missing, unreadable or broken file leaves the view empty (a warning is logged) and never
// crashes; setting another source replaces it. The animation module (rlottie) loads with the first
// source set.
//
//     auto* view = new platform::VectorAnimationView(page);
//     view->setSource(assetsDir + u"/animations/animationOne.json"_s);
//     layout->addWidget(view);          // size it as the screen needs; sizeHint() is the file's size
class VectorAnimationView : public QWidget {
    Q_OBJECT
public:
    explicit VectorAnimationView(QWidget* parent = nullptr);
    ~VectorAnimationView() override;

    // Loads the animation from a file path or a Qt resource path (":/..."), starting at its first
    // frame. An empty path clears the view. Returns whether the file was loaded.
    bool setSource(const QString& path);
    QString source() const { return m_source; }

    bool isLoaded() const { return m_animation != nullptr; }
    // True while frames are advancing: a loaded animation in a view that is shown.
    bool isPlaying() const { return m_timer.isActive(); }
    // Frames in one loop, 0 when nothing is loaded.
    int frameCount() const { return m_frameCount; }
    // Frames per second of the file, 0 when nothing is loaded.
    qreal frameRate() const { return m_frameRate; }
    // The frame on screen, from 0 to frameCount() - 1.
    int currentFrame() const { return m_frame; }

    // The animation's own size (its viewport in the file); an empty size when nothing is loaded.
    QSize sizeHint() const override;

Q_SIGNALS:
    void frameChanged(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void clear();
    void updatePlayback();
    void advance();
    void renderFrame();

    QString m_source;
    std::unique_ptr<VectorAnimation> m_animation;
    int m_frameCount = 0;
    qreal m_frameRate = 0;
    QSize m_intrinsicSize;

    QTimer m_timer;
    QElapsedTimer m_clock; // time since playback (re)started at m_resumeFrame
    int m_resumeFrame = 0;
    int m_frame = 0;
    bool m_shown = false; // between a show and a hide event, which also covers a minimised window
    QImage m_image; // the current frame at the fitted size, in device pixels
};

}
