#pragma once

#include <QWidget>

class Core;

// The root view: places the app-wide providers (in their fixed order) above the app frame, and
// disposes of them when it goes.
class Tovrel final : public QWidget {
    Q_OBJECT
public:
    explicit Tovrel(QWidget* parent = nullptr);
    ~Tovrel() override;

    Core* core() const { return m_core; }

private:
    Core* m_core = nullptr;
};
