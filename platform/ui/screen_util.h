#pragma once

#include <QObject>
#include <QSizeF>

namespace platform {

// Tells controls that size themselves in design units to recompute their sizes: emitted when the
// scaling factors or the media information change.
class ScreenMetrics final : public QObject {
    Q_OBJECT
public:
    static ScreenMetrics* instance();

Q_SIGNALS:
    void changed();

private:
    ScreenMetrics() = default;
};

// Design-size scaling: sizes are given in units of a design size and scaled to the window.
// width factor = window width / design width, height factor = window height / design height,
// text factor = width factor, radius factor = the smaller of the two.
class ScreenUtil {
public:
    static void init(QSizeF windowSize, QSizeF designSize = QSizeF(360, 690));

    static double w(double v) { return v * state().scaleWidth; }
    static double h(double v) { return v * state().scaleHeight; }
    static double sp(double v) { return v * state().scaleText; }
    static double r(double v) { return v * qMin(state().scaleWidth, state().scaleHeight); }

    static double scaleWidth() { return state().scaleWidth; }
    static double scaleHeight() { return state().scaleHeight; }
    static double scaleText() { return state().scaleText; }
    static QSizeF windowSize() { return state().window; }
    static QSizeF designSize() { return state().design; }
    static double screenWidth() { return state().window.width(); }
    static double screenHeight() { return state().window.height(); }

private:
    struct State {
        QSizeF window { 360, 690 };
        QSizeF design { 360, 690 };
        double scaleWidth = 1;
        double scaleHeight = 1;
        double scaleText = 1;
    };
    static State& state();
};

// The media information every screen sees: the app frame replaces the window's own with a fixed
// text scale and a usable height below the window's.
struct MediaMetrics {
    QSizeF size; // logical pixels
    double textScale = 1.0; // factor applied to every text size
    double devicePixelRatio = 1.0;
};

class MediaQuery {
public:
    static const MediaMetrics& of() { return metrics(); }
    static void set(const MediaMetrics& m);

private:
    static MediaMetrics& metrics();
};

}
