#pragma once

#include <QWidget>

class IntroVideoDialog;

// The gallery's "Welcome Video" item: the welcome video in place, 150 height units high, with its
// controls and without a close button. It plays only while it is seen: under the welcome dialog, a
// popup, the tutorial or a page over the home page it is paused, and it goes on once uncovered.
// Once the welcome video has been closed or has ended in this run, it does not start by itself: it
// waits for the student's click, also when its own start was held under the welcome dialog.
class StaticVideoItem final : public QWidget {
    Q_OBJECT
public:
    explicit StaticVideoItem(QWidget* parent = nullptr);

    IntroVideoDialog* video() const { return m_video; }
    static double itemHeight();

private:
    void gatePlayer();

    IntroVideoDialog* m_video = nullptr;
    // The player has started once: its autoplay is behind it.
    bool m_started = false;
};
