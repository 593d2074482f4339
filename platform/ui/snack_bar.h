#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui/text_style.h"

class QLabel;
class QTimer;

namespace platform {

struct SnackBarOptions {
    QString message;
    TextStyle textStyle { {}, {}, 14, Qt::white };
    QColor background = QColor(0x32, 0x32, 0x32);
    int durationMs = 4000;
    // A floating bar stands clear of the window's edges, with rounded corners.
    bool floating = false;
    // Of a floating bar, in logical pixels, centred; 0 spans the window less its margins. A window
    // narrower than the width plus the margins gets a bar as wide as it allows.
    int width = 0;
};

// A message bar at the foot of a window. Bars shown while one is up wait their turn, as each is
// meant to be read; a bar is gone once its time is up.
class SnackBar final : public QWidget {
    Q_OBJECT
public:
    // Shows (or queues) a bar at the foot of the window that holds `context`.
    static void show(const QWidget* context, const SnackBarOptions& options);
    // The bar shown now in the window of `context`, or nullptr.
    static SnackBar* current(const QWidget* context);

    QString message() const;
    const SnackBarOptions& options() const { return m_options; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SnackBar(QWidget* host, const SnackBarOptions& options);
    void place();
    void start();

    SnackBarOptions m_options;
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
};

}
