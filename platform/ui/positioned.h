#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace platform {

// Places a child at fixed distances from the edges of its parent, kept as the parent resizes.
// An edge pair (left and right, top and bottom) stretches the child; a missing size uses the
// child's own fixed size or size hint.
struct Anchors {
    std::optional<double> left = {};
    std::optional<double> top = {};
    std::optional<double> right = {};
    std::optional<double> bottom = {};
    std::optional<double> width = {};
    std::optional<double> height = {};
};

class Positioned final : public QObject {
    Q_OBJECT
public:
    // Makes `child` a child of `stack` and keeps it placed by `anchors`.
    static Positioned* place(QWidget* child, QWidget* stack, const Anchors& anchors);

    const Anchors& anchors() const { return m_anchors; }
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Positioned(QWidget* child, QWidget* stack, const Anchors& anchors);

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_stack;
    Anchors m_anchors;
};

}
