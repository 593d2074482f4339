#pragma once

#include <QColor>
#include <QWidget>

#include "platform/widgets/painted_button.h"

namespace platform {

// The extended floating action button: a raised stadium with an icon and a label that stands at
// the lower right corner of the widget it floats over, and stays there as that widget resizes.
class FloatingActionButton final : public PaintedButton {
    Q_OBJECT
public:
    // `icon` is a Material icon (0 for none).
    FloatingActionButton(const QString& label, char16_t icon, QWidget* host);

    void setColors(const QColor& background, const QColor& foreground);
    // From the host's right and bottom edges.
    void setMargin(int pixels);
    int margin() const { return m_margin; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    char16_t m_icon;
    QColor m_background;
    QColor m_foreground = Qt::white;
    int m_margin = 16;
};

}
