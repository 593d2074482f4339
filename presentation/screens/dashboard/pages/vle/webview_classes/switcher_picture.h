#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <optional>

namespace platform {
class WebView;
}

// When a tab takes its picture for the switcher: once its view has drawn a frame after the load's
// end was dealt with, or at the latest after a bound (a page that drew all of itself before its load
// ended draws nothing more). A frame drawn while the load's end was being dealt with may still be
// the one from before the page was laid out (seen white on a slow machine), so the wait starts
// from the end. dueNow() tells when the bound is reached.
class SwitcherPicture final : public QObject {
    Q_OBJECT
public:
    explicit SwitcherPicture(QObject* parent);

    // The picture of the load `generation` waits for the view's next frame.
    void waitForFrame(quint64 generation);
    // The load whose picture is due, once: after a frame, on the bound, or when the tab hides. None
    // when none waits.
    std::optional<quint64> takeDue();
    void forget();
    // A load's picture waits for its frame or its bound.
    bool waiting() const { return m_due.has_value(); }

    // The view's picture as the switcher keeps it (a small JPEG); none without a picture.
    static std::optional<QByteArray> jpegOf(platform::WebView* view);

Q_SIGNALS:
    void dueNow();

private:
    std::optional<quint64> m_due;
    QTimer m_bound;
};
