#pragma once

#include <QWidget>

class IntroVideoDialog;

// The gallery's "Welcome Video" item: the welcome video in place, 150 height units high, with its
// controls and without a close button.
class StaticVideoItem final : public QWidget {
    Q_OBJECT
public:
    explicit StaticVideoItem(QWidget* parent = nullptr);

    IntroVideoDialog* video() const { return m_video; }
    static double itemHeight();

private:
    IntroVideoDialog* m_video = nullptr;
};
