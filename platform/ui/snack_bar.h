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

// A message bar at the foot of its host: the window, or the nearest widget around the context that
// was made a host of its own (a page whose messages belong to it and go with it). Bars shown while
// one is up in the same host wait their turn, as each is meant to be read; a bar is gone once its
// time is up.
class SnackBar final : public QWidget {
    Q_OBJECT
public:
    // Shows (or queues) a bar at the foot of the host of `context`.
    static void show(const QWidget* context, const SnackBarOptions& options);
    // The bar shown now in the host of `context`, or nullptr.
    static SnackBar* current(const QWidget* context);
    // Makes `widget` the host of the bars shown for itself and the widgets inside it.
    static void setHost(QWidget* widget);
    // The host the bars of `context` go to: `context` itself or its nearest ancestor made a host,
    // else its window.
    static QWidget* hostOf(const QWidget* context);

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
