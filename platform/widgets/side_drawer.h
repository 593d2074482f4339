#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace platform {

// A side drawer over a page: a scrim that dims the page and a panel that slides in from the left
// edge, as high as the page. The panel is built anew by the builder on every open and deleted once
// the drawer has closed. A click on the scrim, Escape and the mouse's back button close it.
class SideDrawer final : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*()>;

    // Covers `host` (normally the page that owns the drawer) while open; hidden while closed.
    explicit SideDrawer(QWidget* host);
    ~SideDrawer() override;

    // Builds the panel; its width is the panel's width when it is built (a fixed width, say).
    void setBuilder(Builder builder) { m_builder = std::move(builder); }
    void setScrimColor(const QColor& color) { m_scrim = color; }
    // Slide time; 0 (or animations off, see Navigator::animationsEnabled) opens and closes at once.
    void setDuration(int ms) { m_durationMs = ms; }

    // Open or opening.
    bool isOpen() const { return m_open; }
    // Open, and the panel has slid all the way in.
    bool isFullyOpen() const { return m_open && m_progress >= 1.0; }
    // The panel while the drawer is open or closing, else nullptr.
    QWidget* panel() const { return m_panel; }

public Q_SLOTS:
    void open();
    void close();

Q_SIGNALS:
    void opened(); // the panel is built and shown (its slide may still run)
    void closed(); // the panel is gone
    void fullyOpened(); // the panel has slid all the way in

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProgress(double progress);
    void animateTo(double target);
    void finishClose();
    void layoutPanel();

    QPointer<QWidget> m_host;
    Builder m_builder;
    QPointer<QWidget> m_panel;
    QVariantAnimation* m_animation = nullptr;
    QColor m_scrim { 0, 0, 0, 138 }; // black at 54 %
    int m_durationMs = 250;
    double m_progress = 0; // 0 closed, 1 open
    bool m_open = false;
};

}
