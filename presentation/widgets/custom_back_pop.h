#pragma once

#include <QAbstractButton>

// The round back button of full-screen pages: a 45-pixel circle of the primary colour at half
// opacity, 10 pixels from the left and the top, with a white chevron; a press is the app's back
// request (the current route closes unless its page refuses).
class CustomBackPop final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CustomBackPop(QWidget* parent = nullptr);

    QRect circleRect() const { return QRect(10, 10, 45, 45); }
    QSize sizeHint() const override { return QSize(55, 55); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
